/*
 * Brings the application up and ties its frame loop and music to being in the foreground. The
 * first screen and the prompt opener are handed over before the scene runs, leftovers are removed
 * next, and only then does startApp begin, followed by the editor when that start was chosen.
 */
#include "app/app_delegate.h"

#include "app/my_app.h"
#include "eng/app/director.h"
#include "eng/base/view.h"
#include "eng/audio/audio.h"
#include "eng/base/log.h"
#include "eng/platform/store.h"
#include "eng/time/actions.h"
#include "res/sound.h"

namespace {
bool musicAllowed() { return eng::Store::instance().getBool("key_sound_bg_x_", true); }
}  // namespace

AppDelegate::~AppDelegate() {
  // A delegate that never launched has nothing to shut down. The opener is uninstalled last, once
  // the application object has been destroyed.
  if (launched_) {
    MyApp::getInstance()->shutdownApp();
    MyApp::destroyInstance();
    prompt_hook::install(nullptr);
  }
}

bool AppDelegate::applicationDidFinishLaunching() {
  eng::View& view = eng::View::instance();
  view.setTitle("Pebbleway");
  view.setFrameZoomFactor(0.6f);
  // Exact fit: the design frame is stretched over the whole window.
  view.setDesignResolutionSize(eng::Size(1080, 1920));
  eng::Director& director = eng::Director::instance();
  director.setAnimationInterval(1.0 / 60);
  MyApp* app = MyApp::getInstance();
  app->setFirstScreen(entries_.firstScreen);
  prompt_hook::install(entries_.openPrompt);
  director.runWithScene(app);
  launched_ = true;
  if (entries_.removeLeftovers) entries_.removeLeftovers();
  app->startApp(!startInEditor_);
  if (!startInEditor_) return true;
  if (entries_.startEditor) entries_.startEditor();
  else eng::log("AppDelegate: this build has no level editor to start in");
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  eng::Director::instance().stopAnimation();
  savedMusicVolume_ = eng::Audio::instance().musicVolume();
  if (musicAllowed()) pauseSoundBG();
}

void AppDelegate::applicationWillEnterForeground() {
  eng::Director::instance().startAnimation();
  eng::Audio::instance().setMusicVolume(savedMusicVolume_);
  // The short wait is an action, so it needs the animation started again above.
  if (musicAllowed()) {
    MyApp::getInstance()->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([] { resumeSoundBG(); })));
  }
}
