#include "dialogs/dialog_kit.h"

#include "app/my_app.h"
#include "eng/time/actions.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"
#include "res/util.h"

namespace dialog_kit {

namespace {
constexpr int kCaptionTag = 0xCA7;
}

void playClick() { playSoundEffect(Res::getFullPathSound(Snd::Click).c_str()); }

eng::Sprite* picture(Img image, const eng::Rect& rect) {
  if (MySprite::getTexttureCacle(image)) return MySprite::create(image, rect);
  eng::Sprite* empty = eng::Sprite::create();
  empty->setContentSize(rect.size);
  return empty;
}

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

eng::MenuItemLabel* button(Img image, const eng::Rect& rect, const std::string& caption, float fontSize,
                           float captionDrop, eng::MenuItem::Callback callback) {
  eng::Sprite* face = picture(image, rect);
  if (fontSize > 0) {
    if (eng::Label* label = text(caption, kFontTitle, fontSize)) {
      label->setPosition(rect.size.width / 2, rect.size.height / 2 - captionDrop);
      face->addChild(label, 1, kCaptionTag);
    }
  }
  return eng::MenuItemLabel::create(face, std::move(callback));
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

SmallPanel buildSmallPanel(eng::Node* dialog) {
  dialog->setAnchorPoint({0.5f, 0.5f});
  Util::reScaleSprite(dialog);
  dialog->setContentSize({kSmallPanelW, kSmallPanelH});
  dialog->setPosition(540, 960);
  eng::Sprite* panel = picture(Img::PopupSheet, {772, 0, kSmallPanelW, kSmallPanelH});
  panel->setContentSize({kSmallPanelW, kSmallPanelH});
  panel->setPosition(kSmallPanelW / 2, kSmallPanelH / 2);
  dialog->addChild(panel);
  auto* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  dialog->addChild(menu, 2);
  return {panel, menu};
}

}  // namespace dialog_kit
