/*
 * Owns the single application object and takes it from start to shutdown: resources and safe
 * insets first, then the splash, then the first screen the entry function supplies. Shutdown cuts
 * the version callback, takes the navigation down and waits for the sound thread.
 */
#include "app/my_app.h"

#include <algorithm>

#include "app/splash_screen.h"
#include "app/toast.h"
#include "bridge/adv_helper.h"
#include "bridge/game_helper.h"
#include "bridge/remote_version.h"
#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/base/view.h"
#include "eng/platform/store.h"
#include "res/language_choice.h"
#include "res/res.h"

MyApp* MyApp::mInstance = nullptr;

MyApp* MyApp::getInstance() {
  if (!mInstance) {
    // Assigned before init, so a getInstance call made during init finds this object instead of
    // building another.
    mInstance = new MyApp();
    mInstance->init();
  }
  return mInstance;
}

void MyApp::destroyInstance() {
  if (!mInstance) return;
  MyApp* app = mInstance;
  mInstance = nullptr;
  app->release();
}

void MyApp::computeSafeInsets(float originY, float height, int navigationBar, float& top, float& bottom) {
  // With originY 40 and height 1800 the top inset is 1920 - 1800 - 40 = 80 and the bottom 40; a
  // navigation bar of 48 raises the bottom to 48.
  top = std::max(0.0f, 1920 - height - originY);
  bottom = std::max(0.0f, originY);
  if (bottom <= static_cast<float>(navigationBar)) bottom = static_cast<float>(navigationBar);
}

void MyApp::startApp(bool showSplash) {
  bridge::setRemoteVersionHandler([](int version) {
    if (mInstance) mInstance->onLoadVerFromFirebase(version);
  });
  AdvHelper::init();
  Res::initRes(language_choice::chooseForRun());
  eng::Rect safe = eng::View::instance().getSafeAreaRect();
  computeSafeInsets(safe.origin.y, safe.size.height, GameHelper::getHeightNavigation(), safeTop, safeBottom);
  if (showSplash) switchScreen(SplashScreen::create());
}

void MyApp::finishSplash() {
  // The splash leaves the stack first, so the next screen becomes its bottom entry.
  finishCurrentScreen();
  requestUpdatePrm();
  eng::Director::instance().setAnimationInterval(1.0 / 60);
  if (firstScreen_) switchScreen(firstScreen_());
  else eng::log("MyApp: no first screen to hand over to");
}

void MyApp::update(float dt) { ApplicationManager::update(dt); }

void MyApp::shutdownApp() {
  bridge::setRemoteVersionHandler(nullptr);
  closeAll();
  Toast::clearQueue();
  // The sound worker reads the engine's file and log singletons; ending the
  // process under it crashed in their destructors on a first start.
  Res::getInstance()->joinSoundThread();
}

void MyApp::onLoadVerFromFirebase(int version) {
  eng::Store& store = eng::Store::instance();
  // The stored version only grows: with 12 stored, 10 is ignored and 15 replaces it.
  if (store.getInt("key_max_ver_fb_", 0) < version) store.setInt("key_max_ver_fb_", version);
}
