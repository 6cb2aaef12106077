// The fixed scene of the play screen, the board node's place and the four
// buttons. Positions follow the design frame; T and B are the safe insets,
// SX and SY the scales the full-screen background received when fitted.
#include <cstdio>

#include "app/menu_item_label_ex.h"
#include "app/my_app.h"
#include "eng/base/log.h"
#include "eng/platform/store.h"
#include "eng/render/animation.h"
#include "eng/render/label.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/ui/menu.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"
#include "res/util.h"

using namespace play_art;

namespace {

constexpr int kFireFrames = 23;
const eng::Rect kSoundOnRect(0, 244, 176, 111);
const eng::Rect kSoundOffRect(175, 244, 177, 111);

eng::Sprite* atlas(const eng::Rect& r) { return MySprite::create(Img::PlaySheet, r); }

eng::Node* place(eng::Node* parent, eng::Node* n, eng::Vec2 anchor, eng::Vec2 pos, int z, bool fit) {
  n->setAnchorPoint(anchor);
  if (fit) Util::reScaleSprite(n);
  n->setPosition(pos);
  parent->addChild(n, z);
  return n;
}

eng::Animation* fireAnimation() {
  eng::Animation* a = eng::Animation::create();
  char path[64];
  for (int i = 0; i < kFireFrames; ++i) {
    std::snprintf(path, sizeof path, "gameplay/fire/%d.png", i);
    int index = Res::getInstance()->findIdx(path);
    if (index < 0) continue;
    if (eng::SpriteFrame* f = MySprite::createSpriteFrame(index, eng::Rect(0, 0, 128, 128))) a->addSpriteFrame(f);
  }
  a->setDelayPerUnit(1.0f / 24);
  return a;
}

}  // namespace

void PlayScreen::drawDisplay(BaseLayer* root) {
  MyApp* app = MyApp::getInstance();
  const float T = app->safeTop, B = app->safeBottom, SX = app->bgScaleX, SY = app->bgScaleY;

  eng::Sprite* bg = MySprite::create(Img::Background);
  bg->setPosition(540, 960);
  root->addChild(bg);

  place(bg, atlas({0, 0, 1080, 43}), {0, 1}, {0, 1455}, 1, false);
  place(bg, atlas({0, 50, 1080, 38}), {0, 1}, {0, 1488}, 0, false);

  // Without a top inset the corner pieces of the main atlas sit flush with the edge.
  const bool flush = T < 10;
  const float cornerY = flush ? 1920 - T : 1920 - T + 10;
  eng::Sprite* left = flush ? atlas({0, 877, 190, 354}) : MySprite::create(Img::Corners, {0, 0, 184, 364});
  eng::Sprite* right = flush ? atlas({192, 877, 199, 279}) : MySprite::create(Img::Corners, {184, 0, 200, 361});
  place(bg, left, {0, 1}, {0, cornerY}, 0, true);
  place(bg, right, {1, 1}, {1080, cornerY}, 0, true);

  if (eng::NineSliceSprite* bar = MySprite::createUiScale(Img::PlaySheet, {595, 333, 105, 316}, {10, 10, 10, 10})) {
    bar->setContentSize({105, (432 - T) / SY});
    place(bg, bar, {0.5f, 1}, {540, 1920 - T}, 0, true);
  }

  eng::Sprite* title = atlas({0, 708, 609, 161});
  eng::Sprite* titleText = atlas({640, 708, 386, 111});
  titleText->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2);
  title->addChild(titleText);
  title->setScale(0.8f);
  place(bg, title, {0.5f, 1}, {540, 1920 - T}, 0, true);

  place(bg, atlas({0, 576, 120, 129}), {0, 0}, {15, 1464}, 1, true);
  place(bg, atlas({0, 337, 294, 238}), {0, 0}, {125, 1464}, 0, true);
  place(bg, atlas({0, 576, 120, 129}), {1, 0}, {1065, 1464}, 1, true);
  place(bg, atlas({299, 337, 296, 238}), {1, 0}, {955, 1464}, 0, true);

  eng::Sprite* plate = atlas({120, 576, 238, 83});
  place(bg, plate, {0.5f, 0.5f}, {540, 1440}, 2, true);
  levelLabel = eng::Label::createWithTTF("", "fonts/SAF.otf", 38);
  if (levelLabel) {
    levelLabel->setTextColor({181, 164, 200, 255});
    levelLabel->setAnchorPoint({0.5f, 0.5f});
    levelLabel->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
    plate->addChild(levelLabel);
  }

  eng::Sprite* panel = atlas({0, 97, 1026, 236});
  panel->setAnchorPoint({0.5f, 0.5f});
  Util::reScaleSprite(panel);
  panel->setPosition(540, B + 10 + 118 * panel->getScaleY());
  bg->addChild(panel, 0);

  eng::Animation* fire = fireAnimation();
  const float torchY = 1464 + 99 * SY;
  for (float x : {15 + 60 * SX, 1065 - 60 * SX}) {
    eng::Sprite* torch = blankSprite();
    torch->setScale(1.5f);
    place(bg, torch, {0.5f, 0}, {x, torchY}, 0, true);
    if (fire->frameCount() > 0) torch->runAction(eng::RepeatForever::create(eng::Animate::create(fire)));
  }

  for (int i = 0; i < 2; ++i) {
    eng::Sprite* icon = MySprite::create(Img::TalkIcon);
    icon->setFlippedX(i == 1);
    icon->setVisible(false);
    place(bg, icon, {0.5f, 0.5f}, {i == 0 ? 955.0f : 125.0f, 1464 + 270 * SY}, 0, true);
    talkIcons[i] = icon;
  }
}

void PlayScreen::drawGameplay(BaseLayer* root) {
  MyApp* app = MyApp::getInstance();
  const float SY = app->bgScaleY;
  const float bottom = app->safeBottom + 10;
  const float low = bottom + 236 * SY;
  const float free = 1440 - 40 * SY - low;
  board = eng::Layer::create();
  board->setName("board");
  board->setContentSize({980, 980});
  board->setIgnoreAnchorPointForPosition(false);
  board->setAnchorPoint({0.5f, 0.5f});
  board->setPosition(540, low + free / 2);
  // A short screen leaves less than the board's own height: shrink it to fit.
  if (free / SY < 1047) board->setScale(free / SY / 1047);
  Util::reScaleSprite(board);
  root->addChild(board, 2);
}

void PlayScreen::createMenuLayer(BaseLayer* root) {
  MyApp* app = MyApp::getInstance();
  const float T = app->safeTop, B = app->safeBottom;
  menu = eng::Menu::create();
  menu->setPosition(0, 0);
  root->addChild(menu, 1);

  auto button = [&](const eng::Rect& rect, void (PlayScreen::*action)()) {
    eng::Sprite* face = MySprite::create(Img::Buttons, rect);
    auto* item = MenuItemLabelEx::create(face, [this, action](eng::Ref*) { (this->*action)(); });
    Util::reScaleSprite(item);
    item->setScale(item->getScaleX(), item->getScaleY());
    menu->addChild(item);
    return item;
  };
  auto size = [](eng::Node* n) {
    return eng::Vec2(n->getContentSize().width * n->getScaleX(), n->getContentSize().height * n->getScaleY());
  };

  MenuItemLabelEx* list = button({352, 243, 150, 110}, &PlayScreen::showListLevel);
  const float topY = 1920 - T - size(list).y / 2;
  list->setPosition(size(list).x / 2, topY);
  list->setName("button_levels");

  MenuItemLabelEx* hint = button({0, 0, 268, 120}, &PlayScreen::clickShowHint);
  const float bottomY = B + 10 + 125 * hint->getScaleY();
  hint->setPosition(790, bottomY);
  hint->setName("button_hint");

  MenuItemLabelEx* replay = button({537, 120, 268, 120}, &PlayScreen::replayGame);
  replay->setPosition(290, bottomY);
  replay->setName("button_replay");

  const bool on = eng::Store::instance().getBool(kKeySoundEffect, true);
  soundButton = button(on ? kSoundOnRect : kSoundOffRect, &PlayScreen::settingSound);
  soundButton->getFace()->setTag(kSoundFaceTag);
  soundButton->setPosition(1080 - size(soundButton).x / 2, topY);
  soundButton->setName("button_sound");
}

void PlayScreen::settingSound() {
  eng::Store& store = eng::Store::instance();
  auto* face = soundButton ? dynamic_cast<eng::Sprite*>(soundButton->getFace()) : nullptr;
  if (store.getBool(kKeySoundEffect, true)) {
    if (face) MySprite::setTextureWithRect(face, Img::Buttons, kSoundOffRect);
    store.setBool(kKeySoundEffect, false);
    stopSoundEffect();
  } else {
    // The switch goes on first: effects are silent while it is off, and
    // this tap is meant to be heard.
    store.setBool(kKeySoundEffect, true);
    playEffect(Snd::Click);
    if (face) MySprite::setTextureWithRect(face, Img::Buttons, kSoundOnRect);
  }
}
