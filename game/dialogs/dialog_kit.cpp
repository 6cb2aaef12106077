/*
 * Holds the shared steps for building dialogs: labels, button captions, fitting text to its room,
 * the click sound and the entry animation. A dialog builds its parts from a layout table, then
 * passes them to the helpers that fit the title and set up the buttons. Labels can be null when a
 * font is missing, and the helpers that take one accept that.
 */
#include "dialogs/dialog_kit.h"

#include <cmath>

#include "app/my_app.h"
#include "eng/time/actions.h"
#include "res/layouts.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"
#include "res/util.h"

namespace dialog_kit {

namespace {
// setUpButton puts this tag on the caption and buttonCaption finds it again by the same tag.
constexpr int kCaptionTag = 0xCA7;

// A node's width on the screen, whatever scales its parents add.
float worldWidth(eng::Node* node) {
  const eng::Size size = node->getContentSize();
  const eng::Vec2 left = node->convertToWorldSpace({0, 0});
  const eng::Vec2 right = node->convertToWorldSpace({size.width, 0});
  return std::abs(right.x - left.x);
}
}  // namespace

void fitWidth(eng::Label* label, float room) {
  if (!label || room <= 0) return;
  const float width = label->getContentSize().width;
  // The scale is worked out from the unscaled width and replaces any earlier one, so calling this
  // again after a text change is fine. A label 1000 wide in a room of 740 gets 0.74.
  label->setScale(width > room ? room / width : 1.0f);
}

void fitTitleOnRibbon(const layout::Built& parts) {
  eng::Label* title = parts.get<eng::Label>("title");
  eng::Node* ribbon = parts.get<eng::Node>("ribbon");
  if (!title || !ribbon || ribbon->getContentSize().width <= 0) return;
  // The room between the plate's rivets, as on the play screen's plate.
  const float room = worldWidth(ribbon) * layouts::kLevelPlaqueTextRoom / ribbon->getContentSize().width;
  const float shown = worldWidth(title);
  // The shown width already includes the title's present scale, so that scale is multiplied, not
  // replaced. A title at 1.0 showing 600 in a room of 480 goes to 0.8.
  if (shown > room) title->setScale(title->getScale() * room / shown);
}

void playClick() { playSoundEffect(Res::getFullPathSound(Snd::Click).c_str()); }

eng::Sprite* picture(Img image, const eng::Rect& rect) { return layout::pictureOrStandIn(image, rect); }

void setPicture(eng::Sprite* sprite, Img image, const eng::Rect& rect) {
  if (!sprite) return;
  if (MySprite::getTexttureCacle(image)) {
    MySprite::setTextureWithRect(sprite, image, rect);
  } else {
    sprite->setContentSize(rect.size);
  }
}

eng::Label* text(const std::string& s, const char* font, float size, eng::Color3B color) {
  eng::Label* label = eng::Label::createWithTTF(s, font, size);
  if (label) label->setTextColor(eng::Color4B{color.r, color.g, color.b, 255});
  return label;
}

void setUpButton(eng::MenuItemLabel* item, const std::string& caption, float fontSize, float captionDrop,
                 eng::MenuItem::Callback callback) {
  if (!item) return;
  // The action is set before the early returns, so a button without a face or a font still works.
  item->setCallback(std::move(callback));
  eng::Node* face = item->getFace();
  if (!face || fontSize <= 0) return;
  if (eng::Label* label = text(caption, kFontTitle, fontSize)) {
    const eng::Size size = face->getContentSize();
    label->setPosition(size.width / 2, size.height / 2 - captionDrop);
    // A longer translation shrinks to keep the face's rim clear.
    fitWidth(label, size.width * (1 - 2 * kCaptionMargin));
    face->addChild(label, 1, kCaptionTag);
  }
}

eng::Label* buttonCaption(eng::MenuItemLabel* item) {
  if (!item || !item->getFace()) return nullptr;
  return dynamic_cast<eng::Label*>(item->getFace()->getChildByTag(kCaptionTag));
}

void popIn(eng::Node* dialog) {
  MyApp* app = MyApp::getInstance();
  float sx = app->bgScaleX, sy = app->bgScaleY;
  dialog->runAction(
      eng::Sequence::create(eng::ScaleTo::create(0.15f, sx * 1.3f, sy * 1.3f), eng::ScaleTo::create(0.1f, sx, sy)));
}

layout::Built buildPromptPanel(eng::Node* dialog, eng::Label* message) {
  const layout::Table& table = layouts::kPromptPanel;
  dialog->setAnchorPoint({0.5f, 0.5f});
  Util::reScaleSprite(dialog);
  dialog->setContentSize(table.frame);
  dialog->setPosition(table.centre);
  return layout::build(table, dialog, layout::currentScreen(), {{"message", message}});
}

}  // namespace dialog_kit
