// The fixed scene of the play screen and its buttons, built from their
// layout tables, and the board node's place. T and B are the safe insets,
// SX and SY the scales the full-screen background received when fitted.
#include <cstdio>
#include <string>
#include <utility>

#include "res/text_ids.h"
#include "app/layout_build.h"
#include "app/menu_item_label_ex.h"
#include "app/my_app.h"
#include "core/progress_rules.h"
#include "eng/base/log.h"
#include "eng/platform/store.h"
#include "eng/render/animation.h"
#include "eng/render/label.h"
#include "eng/render/layer_color.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/ui/menu.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "res/layouts.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"
#include "res/string_util.h"
#include "res/util.h"

using namespace play_art;

namespace {

constexpr int kFireFrames = 23;
const eng::Rect kSoundOnRect(0, 244, 176, 111);
const eng::Rect kSoundOffRect(175, 244, 177, 111);
// The move counter's plate: a light rim round a near-black face.
constexpr eng::Color4B kCounterTextColor{245, 225, 175, 255};
constexpr eng::Color4B kCounterFaceColor{34, 21, 12, 255};
constexpr eng::Color4B kCounterRimColor{128, 92, 54, 255};
constexpr float kCounterPadX = 22, kCounterPadY = 4, kCounterRim = 4;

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

void PlayScreen::showLevelNumber(int number) {
  if (!levelLabel_) return;
  levelLabel_->setString(StringUtil::replaceAll(Res::getString(text_id::kLevelTitle), "{level}", std::to_string(number)));
  // The plaque's rivets sit 38 units in from its ends; the text keeps clear
  // of them with a few units to spare.
  const float room = layouts::kLevelPlaqueTextRoom;
  const float width = levelLabel_->getContentSize().width;
  levelLabel_->setScale(width > room ? room / width : 1.0f);
}

int PlayScreen::par() const {
  if (const int fewest = starWorker_.minMoves(); fewest >= 0) return fewest;
  return eng::Store::instance().getInt(core::bestMovesKey(level_), -1);
}

void PlayScreen::showMoveCount() {
  if (!moveCountLabel_) return;
  const std::string moves = std::to_string(history_.size());
  const int fewest = par();
  std::string line = Res::getString(fewest >= 0 ? kTextMovesAndPar : kTextMoveCount);
  line = StringUtil::replaceAll(line, "{moves}", moves);
  moveCountLabel_->setString(StringUtil::replaceAll(line, "{par}", std::to_string(fewest)));
  // The plate keeps a margin round the text, whatever its length.
  const eng::Size text = moveCountLabel_->getContentSize();
  const eng::Size face{text.width + 2 * kCounterPadX, text.height + 2 * kCounterPadY};
  if (moveCountFace_) {
    moveCountFace_->setContentSize(face);
    moveCountFace_->setPosition(kCounterRim, kCounterRim);
  }
  if (moveCountRim_) moveCountRim_->setContentSize({face.width + 2 * kCounterRim, face.height + 2 * kCounterRim});
  moveCountLabel_->setPosition(face.width / 2, face.height / 2);
  // Whatever changed the count may have given undo something, or taken it.
  refreshUndoButton();
}

void PlayScreen::drawDisplay(BaseLayer* root) {
  MyApp* app = MyApp::getInstance();
  const float T = app->safeTop, SY = app->bgScaleY;

  levelLabel_ = eng::Label::createWithTTF("", "fonts/SAF.otf", 38);
  if (levelLabel_) levelLabel_->setTextColor({181, 164, 200, 255});
  // The counter is as tall as the level plaque's text, light on a dark
  // plate of its own so it reads against any wood behind it.
  moveCountLabel_ = eng::Label::createWithTTF("", "fonts/SAF.otf", 38);
  moveCountRim_ = eng::LayerColor::create(kCounterRimColor, 0, 0);
  moveCountFace_ = eng::LayerColor::create(kCounterFaceColor, 0, 0);
  moveCountRim_->setIgnoreAnchorPointForPosition(false);
  moveCountRim_->addChild(moveCountFace_);
  if (moveCountLabel_) {
    moveCountLabel_->setTextColor(kCounterTextColor);
    moveCountLabel_->setAnchorPoint({0.5f, 0.5f});
    moveCountFace_->addChild(moveCountLabel_);
  }
  const layout::Built scene = layout::build(layouts::kPlayScene, root, layout::currentScreen(),
                                            {{"level_number", levelLabel_}, {"move_count", moveCountRim_}});

  // The rope reaches from the top edge down to the beam.
  if (eng::Node* rope = scene.node("rope")) rope->setContentSize({rope->getContentSize().width, (432 - T) / SY});

  eng::Animation* fire = fireAnimation();
  for (const char* id : {"torch_left", "torch_right"}) {
    eng::Node* torch = scene.node(id);
    if (torch && fire->frameCount() > 0) torch->runAction(eng::RepeatForever::create(eng::Animate::create(fire)));
  }

  eng::Sprite* talkMonster = scene.get<eng::Sprite>("talk_monster");
  eng::Sprite* talkHuman = scene.get<eng::Sprite>("talk_human");
  for (eng::Sprite* icon : {talkMonster, talkHuman})
    if (icon) icon->setVisible(false);
  if (talkHuman) talkHuman->setFlippedX(true);
  characters_.setTalkIcons(talkMonster, talkHuman);
}

void PlayScreen::drawGameplay(BaseLayer* root) {
  MyApp* app = MyApp::getInstance();
  const float SY = app->bgScaleY;
  const float bottom = app->safeBottom + 10;
  const float low = bottom + 236 * SY;
  const float free = 1440 - 40 * SY - low;
  eng::Layer* board = eng::Layer::create();
  board_.setNode(board);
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
  const bool on = eng::Store::instance().getBool(kKeySoundEffect, true);
  eng::Sprite* soundFace = layout::pictureOrStandIn(Img::Buttons, on ? kSoundOnRect : kSoundOffRect);
  soundFace->setTag(kSoundFaceTag);
  soundButton_ = MenuItemLabelEx::create(soundFace, nullptr);
  const layout::Built buttons =
      layout::build(layouts::kPlayButtons, root, layout::currentScreen(), {{"button_sound", soundButton_}});
  menu_ = buttons.get<eng::Menu>("play_menu");
  undoButton_ = buttons.get<MenuItemLabelEx>("button_undo");

  const std::pair<const char*, void (PlayScreen::*)()> actions[] = {{"button_levels", &PlayScreen::showListLevel},
                                                                   {"button_hint", &PlayScreen::clickShowHint},
                                                                   {"button_replay", &PlayScreen::replayGame},
                                                                   {"button_undo", &PlayScreen::undoMove},
                                                                   {"button_sound", &PlayScreen::settingSound}};
  for (const auto& entry : actions) {
    auto action = entry.second;
    if (auto* item = buttons.get<eng::MenuItem>(entry.first))
      item->setCallback([this, action](eng::Ref*) { (this->*action)(); });
  }
}

void PlayScreen::settingSound() {
  eng::Store& store = eng::Store::instance();
  auto* face = soundButton_ ? dynamic_cast<eng::Sprite*>(soundButton_->getFace()) : nullptr;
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
