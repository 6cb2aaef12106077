// The hint button: the first showing of the route hint in each play is
// unlocked by a rewarded video; later presses toggle it for free and also
// show the next move from the board as it stands (hint_overlay.h).
#include "app/my_app.h"
#include "app/toast.h"
#include "bridge/adv_helper.h"
#include "core/hint_record.h"
#include "dialogs/dialog_show_video.h"
#include "play/play_screen.h"
#include "res/res.h"

namespace {
constexpr int kStateClosedEarly = 4;
constexpr int kStateRewarded = 5;
constexpr int kTextNoVideo = 7;
constexpr int kTextNoReward = 8;
constexpr float kToastSeconds = 2.5f;
}  // namespace

void PlayScreen::clickShowHint() {
  if (hints_.unlocked()) {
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

void PlayScreen::showHint() { hints_.showRoute(); }

void PlayScreen::requestNextMove() {
  if (!board_.node() || !hasLevel() || solved_ || controlsLocked_ || closingSkippable_) return;
  hints_.requestNextMove();
}

void PlayScreen::prefetchNextMove() {
  if (!solved_) hints_.prefetchNextMove();
}
