/*
 * Builds a layer that counts down on frame time and tells its owner what happened through one
 * callback. update() moves phase_ from Opening through Playing to Finished, and close() or
 * dismissSilently() ends it in Closed. Both labels are redrawn from phase_ and elapsed_ by
 * refreshTexts(). onEnter() and onExit() form a pair: the first registers the input listeners and
 * sets mCurrent, the second undoes both.
 */
#include "host/video_overlay.h"

#include <cmath>
#include <string>

#include "eng/base/log.h"
#include "eng/base/ref_ptr.h"
#include "eng/event/event_dispatcher.h"
#include "eng/render/label.h"
#include "eng/render/layer_color.h"
#include "eng/ui/menu.h"
#include "eng/ui/menu_item.h"

namespace host {
namespace {

constexpr const char* kFont = "fonts/arial.ttf";
constexpr float kDesignWidth = 1080, kDesignHeight = 1920;
// The engine clock advances in float frames; a countdown that is due within
// this much has run out.
constexpr double kClockSlack = 1e-6;

eng::Label* makeLabel(const std::string& text, float size, eng::Vec2 at) {
  eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
  if (!label) return nullptr;
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(at);
  return label;
}

}  // namespace

VideoOverlay* VideoOverlay::mCurrent = nullptr;

VideoOverlay* VideoOverlay::create(int sourceId, float seconds, Report report) {
  return eng::makeAutoreleased<VideoOverlay>(sourceId, seconds, std::move(report));
}

bool VideoOverlay::init(int sourceId, float seconds, Report report) {
  if (!eng::Layer::init()) return false;
  sourceId_ = sourceId;
  // NaN, infinite and negative lengths become 5. Zero is kept: the first update reports the
  // opening and the second one finishes the countdown.
  seconds_ = std::isfinite(seconds) && seconds >= 0 ? seconds : 5.0;
  report_ = std::move(report);
  setContentSize({kDesignWidth, kDesignHeight});

  addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 235}, kDesignWidth, kDesignHeight), 0);
  eng::LayerColor* screen = eng::LayerColor::create(eng::Color4B{34, 52, 78, 255}, 960, 640);
  screen->setPosition(60, 640);
  addChild(screen, 1);

  caption_ = makeLabel("", 48, {540, 1180});
  countdown_ = makeLabel("", 220, {540, 930});
  if (caption_) addChild(caption_, 2);
  if (countdown_) addChild(countdown_, 2);
  // Without the font the overlay still counts, reports and closes; whatever uses the labels later
  // has to check them for null.
  if (!caption_ || !countdown_) eng::log("Desktop host: the video overlay has no font %s; texts left out", kFont);

  eng::LayerColor* face = eng::LayerColor::create(eng::Color4B{200, 60, 50, 255}, 260, 110);
  if (eng::Label* text = makeLabel("Close", 56, {130, 55})) face->addChild(text);
  eng::MenuItemLabel* button = eng::MenuItemLabel::create(face, [this](eng::Ref*) { close(); });
  button->setPosition(920, 1830);
  closeButton_ = button;
  addChild(eng::Menu::create(button), 3);

  refreshTexts();
  return true;
}

VideoOverlay::~VideoOverlay() {
  if (mCurrent == this) mCurrent = nullptr;
}

// Takes the slack off before rounding up, so float error does not show a second too many: with 5 s
// to run and 1.9999999 s elapsed, left is 3.0000001 and the result is 3, not 4.
int VideoOverlay::shownSeconds() const {
  double left = seconds_ - elapsed_;
  if (phase_ == Phase::Finished || phase_ == Phase::Closed || left <= kClockSlack) return 0;
  return static_cast<int>(std::ceil(left - kClockSlack));
}

void VideoOverlay::refreshTexts() {
  if (countdown_) countdown_->setString(std::to_string(shownSeconds()));
  if (caption_) {
    caption_->setString(phase_ == Phase::Finished ? "Reward earned - close the video"
                                                  : "Video from source " + std::to_string(sourceId_));
  }
}

void VideoOverlay::onEnter() {
  eng::Layer::onEnter();
  mCurrent = this;
  auto& dispatcher = eng::EventDispatcher::instance();

  // Whatever is below sees no touch while the video is up.
  touchListener_ = eng::EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
  dispatcher.addEventListenerWithSceneGraphPriority(touchListener_.get(), this);

  keyListener_ = eng::EventListenerKeyboard::create();
  auto isBack = [](eng::KeyCode k) { return k == eng::KeyCode::Back || k == eng::KeyCode::Backspace; };
  keyListener_->onKeyPressed = [this, isBack](eng::KeyCode k, eng::Event* e) {
    if (!isBack(k)) return;
    // The event is stopped before close(), which takes the overlay out of the tree and can drop
    // this listener through onExit().
    e->stopPropagation();
    close();
  };
  // The release is stopped as well, or the layers below would see a back key go up that they never
  // saw go down.
  keyListener_->onKeyReleased = [isBack](eng::KeyCode k, eng::Event* e) {
    if (isBack(k)) e->stopPropagation();
  };
  dispatcher.addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
  scheduleUpdate();
}

void VideoOverlay::onExit() {
  auto& dispatcher = eng::EventDispatcher::instance();
  if (touchListener_) dispatcher.removeEventListener(touchListener_.get());
  if (keyListener_) dispatcher.removeEventListener(keyListener_.get());
  touchListener_.reset();
  keyListener_.reset();
  // Another overlay may have entered since and put itself here; its pointer must stay.
  if (mCurrent == this) mCurrent = nullptr;
  eng::Layer::onExit();
}

void VideoOverlay::update(float dt) {
  switch (phase_) {
    case Phase::Opening:
      // The countdown starts with the first frame on screen.
      phase_ = Phase::Playing;
      // phase_ is already Playing here, so a callback that calls close() at once is obeyed and not
      // ignored as too early.
      if (report_) report_(kStateOpened);
      break;
    case Phase::Playing:
      elapsed_ += dt;
      // The same slack as in shownSeconds() makes phase and display agree: at 4.9999995 of 5 s the
      // sum passes 5, and the label shows 0 in that very frame.
      if (elapsed_ + kClockSlack >= seconds_) phase_ = Phase::Finished;
      break;
    case Phase::Finished:
    case Phase::Closed:
      return;
  }
  refreshTexts();
}

void VideoOverlay::close() {
  if (phase_ == Phase::Opening || phase_ == Phase::Closed) return;
  // Read before phase_ is overwritten below, as only Finished earns the reward state.
  const int state = phase_ == Phase::Finished ? kStateRewarded : kStateClosedEarly;
  eng::RefPtr<VideoOverlay> keep(this);  // the report may run while the tree lets go of us
  // Set ahead of the removal and the report, so a close() made from inside either returns at the
  // top and no second report goes out.
  phase_ = Phase::Closed;
  unscheduleUpdate();
  removeFromParent();
  if (report_) report_(state);
}

// Unlike close(), this has no phase check, so it also works while the overlay is still Opening.
void VideoOverlay::dismissSilently() {
  eng::RefPtr<VideoOverlay> keep(this);
  phase_ = Phase::Closed;
  unscheduleUpdate();
  removeFromParent();
}

}  // namespace host
