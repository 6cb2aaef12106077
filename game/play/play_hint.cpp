// Hints: the solution route laid over the board. The first showing of each
// play is unlocked by a rewarded video; later presses toggle it for free and
// also show the next move from the board as it stands (play_next_move.cpp).
#include "app/my_app.h"
#include "app/toast.h"
#include "bridge/adv_helper.h"
#include "core/hint_record.h"
#include "dialogs/dialog_show_video.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/res.h"

using namespace play_art;

namespace {
constexpr int kStateClosedEarly = 4;
constexpr int kStateRewarded = 5;
constexpr int kTextNoVideo = 7;
constexpr int kTextNoReward = 8;
constexpr float kToastSeconds = 2.5f;
}  // namespace

eng::Rect PlayScreen::getRectHint(int shape) {
  const core::RectF r = core::hintPictureRect(shape);
  return eng::Rect(r.x, r.y, r.width, r.height);
}

void PlayScreen::clickShowHint() {
  if (hintUnlocked) {
    showHint();
    requestNextMove();
    return;
  }
  if (DialogShowVideo* d = DialogShowVideo::create()) d->show();
  playEffect(Snd::Click);
}

void PlayScreen::clickShowAds() {
  if (!AdvHelper::showGift(this)) Toast::show(MyApp::getInstance(), Res::getString(kTextNoVideo), kToastSeconds);
}

void PlayScreen::onShowGift(int state, int) {
  if (state == kStateClosedEarly) {
    Toast::show(MyApp::getInstance(), Res::getString(kTextNoReward), kToastSeconds);
  } else if (state == kStateRewarded) {
    showHint();
    prefetchNextMove();
  }
}

void PlayScreen::showHint(int) {
  // The route is the one the level was built from: the record's reader has
  // already refused a route no board can hold.
  if (!board || !hasLevel()) return;
  if (hintSprites.empty()) {
    const float scale = view.tileAt(0)->getScaleX();
    for (size_t i = 0; i < hintRoute.size(); ++i) {
      const int cell = hintRoute[i];
      if (cell < 0 || cell >= boardSize * boardSize) continue;  // a bad record draws no piece there
      const int shape = i < hintShapes.size() ? hintShapes[i] : -1;
      eng::Sprite* s = MySprite::create(Img::Hint, getRectHint(shape));
      s->setScale(scale);
      s->setPosition(view.cellPosition(cell));
      s->setOpacity(0);
      board->addChild(s);
      hintSprites.push_back(s);
    }
  }
  for (size_t i = 0; i < hintSprites.size(); ++i) {
    eng::Sprite* s = hintSprites[i];
    s->stopAllActions();
    if (hintCount == 0) {
      s->runAction(eng::Sequence::create(eng::DelayTime::create(0.25f * static_cast<float>(i + 1)),
                                         eng::FadeTo::create(0.2f, 255), eng::FadeTo::create(0.2f, 0),
                                         eng::FadeTo::create(0.2f, 255)));
    } else {
      s->setVisible(!s->isVisible());
      s->setOpacity(255);
    }
  }
  hintUnlocked = true;
  ++hintCount;
}
