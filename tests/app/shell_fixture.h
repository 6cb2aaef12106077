#pragma once
// A running ApplicationManager on the fake clock, and a screen that records
// its hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application_manager.h"
#include "eng/app/director.h"
#include "eng/event/event_dispatcher.h"
#include "eng/platform/files.h"

namespace shell_test {

constexpr float kFrame = 1.0f / 60;

class RecordingScreen : public BaseScreen {
 public:
  // The log is borrowed and must outlive the screen; with null nothing is recorded. The screen is
  // autoreleased, so the caller does not delete it.
  static RecordingScreen* create(std::vector<std::string>* log, const std::string& name) {
    auto* s = new RecordingScreen();
    s->log_ = log;
    s->name_ = name;
    s->autorelease();
    return s;
  }
  // Each hook is noted before the base version runs, so hooks called from inside the base appear
  // after it in the log.
  BaseLayer* onCreateLayer() override {
    ++layersBuilt;
    note("createLayer");
    return BaseScreen::onCreateLayer();
  }
  void onLayerCreated() override {
    note("layerCreated");
    BaseScreen::onLayerCreated();
  }
  void onDesTroyLayer() override {
    note("destroyLayer");
    BaseScreen::onDesTroyLayer();
  }
  void onDestroy() override {
    note("destroy");
    BaseScreen::onDestroy();
  }
  bool onTouchBegan(eng::Touch*, eng::Event*) override {
    ++touches;
    return true;
  }
  int layersBuilt = 0;
  int touches = 0;

 private:
  void note(const char* what) {
    if (log_) log_->push_back(name_ + " " + what);
  }
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

class TestDialog : public BaseDialog {
 public:
  static TestDialog* create() { return eng::makeAutoreleased<TestDialog>(); }
  // Counts the release of any key and does not pass it on to the base class.
  void onKeyReleased(eng::KeyCode key, eng::Event*) override { ++keys; }
  int keys = 0;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    eng::Director::instance().reset();
    manager = new ApplicationManager();
    manager->init();
    manager->autorelease();
    eng::Director::instance().runWithScene(manager);
  }
  void TearDown() override { eng::Director::instance().reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  // Press and release are queued together and followed by a single frame. The default point is the
  // middle of a 1080 by 1920 screen.
  void tap(float x = 540, float y = 960) {
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchDown, 0, {x, y}});
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchUp, 0, {x, y}});
    frames(1);
  }
  void back() {
    eng::InputEvent up{eng::InputEvent::Kind::KeyUp};
    up.key = eng::KeyCode::Back;
    eng::Director::instance().queueInput(up);
    frames(1);
  }
  ApplicationManager* manager = nullptr;
  std::vector<std::string> log;
};

}  // namespace shell_test
