/*
 * Builds the labels, buttons and list cells that the editor's screens share. Buttons and cells get
 * their captions through makeLabel and are still built when a font or a face picture is missing.
 * List cells are reused by the table, so the name label carries a tag by which it is found again.
 */
#include "editor/editor_widgets.h"

#include <algorithm>

#include "res/my_sprite.h"

namespace editor {

eng::Label* makeLabel(const std::string& text, const char* font, float size, eng::Color4B color) {
  eng::Label* label = eng::Label::createWithTTF(text, font, size);
  if (label) label->setTextColor(color);
  return label;
}

eng::MenuItemLabel* makeButton(const ButtonStyle& style, const std::string& text, eng::Vec2 position,
                               std::function<void()> onClick, eng::Label** caption) {
  eng::Node* face = MySprite::createUiScale(style.capInsets, style.image);
  if (!face) face = eng::Node::create();  // a missing picture still leaves a working button
  face->setContentSize(style.size);
  eng::Label* label = makeLabel(text, style.font, style.fontSize);
  if (label) {
    // The face's border takes the first units inside its edge: a caption
    // that reaches it reads as cramped.
    const float roomX = style.size.width - 2 * kButtonMarginX, roomY = style.size.height - 2 * kButtonMarginY;
    const eng::Size text = label->getContentSize();
    float scale = 1;
    // The smaller of the two ratios wins, so the caption keeps its shape. On the default 300 wide
    // face the room is 252, and a caption 504 wide is shown at scale 0.5.
    if (text.width > roomX && text.width > 0) scale = std::min(scale, roomX / text.width);
    if (text.height > roomY && text.height > 0) scale = std::min(scale, roomY / text.height);
    if (scale < 1) label->setScale(scale);
    label->setPosition(style.labelPos);
    face->addChild(label);
  }
  // This is set even when no label could be made, so the caller must be ready for null.
  if (caption) *caption = label;
  eng::MenuItemLabel* item =
      eng::MenuItemLabel::create(face, [onClick = std::move(onClick)](eng::Ref*) { if (onClick) onClick(); });
  if (item) item->setPosition(position);
  return item;
}

eng::TableViewCell* makeNameCell(eng::TableView* table, const std::string& name) {
  if (eng::TableViewCell* cell = table->dequeueCell()) {
    // Only the text changes in a reused cell; one built without a label stays without it.
    if (auto* label = dynamic_cast<eng::Label*>(cell->getChildByTag(kCellLabelTag))) label->setString(name);
    return cell;
  }
  eng::TableViewCell* cell = eng::TableViewCell::create();
  if (eng::NineSliceSprite* face = MySprite::createUiScale(eng::Rect(15, 10, 10, 15), Img::AcceptButton)) {
    face->setContentSize(eng::Size(500, 100));
    face->setPosition(250, 60);
    cell->addChild(face);
  }
  if (eng::Label* label = makeLabel(name, kFontBold, 54)) {
    label->setPosition(250, 62);
    cell->addChild(label, 0, kCellLabelTag);
  }
  return cell;
}

}  // namespace editor
