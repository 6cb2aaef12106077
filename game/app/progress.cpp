/*
 * Shows a shade with a turning spinner over the screen until hide() is called or the timeout
 * passes. show() and hide() share mInstance and isShowing, which keep it to one overlay at a time,
 * while shownAt holds the start of the timeout and -1 switches it off. A timer checks the elapsed
 * time ten times a second.
 */
#include "app/progress.h"

#include "app/my_app.h"
#include "eng/render/layer_color.h"
#include "eng/time/actions.h"
#include "res/my_sprite.h"
#include "res/util.h"

Progress* Progress::mInstance = nullptr;
bool Progress::isShowing = false;

namespace {
constexpr int64_t kTimeoutMs = 20001;
}  // namespace

bool Progress::init() {
  if (!BaseDialog::init()) return false;
  frame = 0;
  auto* shade = eng::LayerColor::create(eng::Color4B{0, 0, 0, 120}, 1080, 1920);
  shade->setPosition(0, 0);
  shade->setFillsMargins(true);
  addChild(shade);
  eng::Sprite* holder = MySprite::create(Img::Transparent);
  MyApp* app = MyApp::getInstance();
  // The spinner is a child of the holder, so it takes on the background fit scales too.
  holder->setScaleX(app->bgScaleX);
  holder->setScaleY(app->bgScaleY);
  holder->setPosition(540, 960);
  addChild(holder);
  spinner = MySprite::create(Img::Spinner);
  spinner->setScale(0.5f);
  // The holder's anchor is its centre, so its own centre is the screen's.
  const eng::Size room = holder->getContentSize();
  spinner->setPosition(room.width / 2, room.height / 2);
  holder->addChild(spinner);
  // Eight steps of 45 degrees, each after 1/24 s, make a full turn in about a third of a second;
  // frame 7 gives 315 degrees and then wraps to 0.
  spinner->runAction(eng::RepeatForever::create(eng::Sequence::create(
      eng::DelayTime::create(1.0f / 24), eng::CallFunc::create([this] {
        spinner->setRotation(static_cast<float>(frame * 45));
        frame = (frame + 1) % 8;
      }))));
  schedule([this](float) { timeoutTick(); }, 0.1f, "progress_timeout");
  return true;
}

void Progress::show(bool) {
  if (isShowing) {
    if (mInstance) mInstance->shownAt = Util::systemCurrentMilisecond();
    return;
  }
  Progress* p = eng::makeAutoreleased<Progress>();
  if (!p) return;
  isShowing = true;
  mInstance = p;
  p->shownAt = Util::systemCurrentMilisecond();
  MyApp::getInstance()->addDialog(p);
}

void Progress::hide() {
  if (!mInstance) return;
  Progress* p = mInstance;
  p->shownAt = -1;
  p->stopAllActions();
  // Both statics are reset before the removal, so another hide() returns at once.
  mInstance = nullptr;
  isShowing = false;
  MyApp::getInstance()->removeDialog(p);
}

void Progress::timeoutTick() {
  if (shownAt > 0 && Util::systemCurrentMilisecond() - shownAt >= kTimeoutMs) {
    shownAt = -1;
    hide();
  }
}

// Also covers an overlay that leaves the scene without hide(): with the flag reset, the next
// show() makes a new one.
void Progress::onExit() {
  BaseDialog::onExit();
  isShowing = false;
  if (mInstance == this) mInstance = nullptr;
}
