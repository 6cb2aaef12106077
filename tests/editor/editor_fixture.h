/*
 * Brings the whole application up before each test and takes it down afterwards, so that a test
 * drives it by touches and time alone. SetUp points the shared files, store, view, log and
 * director at fresh state before the app starts on them, and TearDown shuts the app down before it
 * lets go of them. A touch is queued in the director and followed by one frame, so its effect can
 * be checked right after the call. Results are read from the current screen, the toasts and the
 * collected log lines.
 */
#pragma once
// The running application on the fake clock with a writable directory and a
// store of its own, touches fed one frame at a time, and the messages the
// editor shows (toasts) and logs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/my_app.h"
#include "app/toast.h"
#include "eng/app/director.h"
#include "eng/base/view.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "res/res.h"
#include "shared/scratch_cleanup.h"

namespace editor_test {

constexpr float kFrame = 1.0f / 60;

class EditorApp : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root = testing::TempDir() + "pw_editor_" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(getpid());
    fs::remove_all(root);
    fs::create_directories(root);
    test_scratch::removeAtEnd(root);
    eng::Files::instance().setWritablePath(root);
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    eng::Store::instance().open(root + "/store.db");
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    // The sink captures this fixture, so TearDown must put the previous one back before the object
    // is gone.
    previousSink = eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    eng::setLogQuiet(true);
    eng::Director::instance().reset();
    Toast::resetForTests();
    app = MyApp::getInstance();
    eng::Director::instance().runWithScene(app);
    app->startApp(false);
  }
  void TearDown() override {
    app->shutdownApp();
    MyApp::destroyInstance();
    eng::Director::instance().reset();
    Res::getInstance()->joinSoundThread();
    Toast::resetForTests();
    eng::setLogSink(previousSink);
    eng::setLogQuiet(false);
    eng::Store::instance().close();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  // Rounds to the nearest frame: 0.33 seconds is 19.8 frames and runs 20.
  void wait(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }
  void input(eng::InputEvent::Kind kind, eng::Vec2 p) {
    eng::Director::instance().queueInput({kind, 0, p});
    frames(1);
  }
  void down(eng::Vec2 p) { input(eng::InputEvent::Kind::TouchDown, p); }
  void move(eng::Vec2 p) { input(eng::InputEvent::Kind::TouchMove, p); }
  void up(eng::Vec2 p) { input(eng::InputEvent::Kind::TouchUp, p); }
  void tap(eng::Vec2 p) {
    down(p);
    up(p);
  }
  // Down at a, moves in steps of at most 10 units to b, up at b.
  void drag(eng::Vec2 a, eng::Vec2 b) {
    down(a);
    const float length = (b - a).length();
    // At least one step, so a drag from a point to itself does not divide by zero; the last step
    // lands on b.
    const int steps = std::max(1, static_cast<int>(length / 10));
    for (int i = 1; i <= steps; ++i) move(a + (b - a) * (static_cast<float>(i) / steps));
    up(b);
  }

  template <class T>
  T* current() const {
    // Null when the current screen is of another type, so a test can also use it to ask which
    // screen is up.
    return dynamic_cast<T*>(app->getCurrentScreen());
  }
  // The toast on screen and the ones waiting, oldest first.
  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    for (eng::Node* child : app->getChildren())
      if (auto* t = dynamic_cast<Toast*>(child)) texts.push_back(t->text);
    // Waiting toasts are not yet children of the app, so they are added from the queue.
    for (Toast* t : Toast::mListWait4Show) texts.push_back(t->text);
    return texts;
  }
  bool toastShown(const std::string& text) const {
    for (const std::string& t : toasts())
      if (t == text) return true;
    return false;
  }
  bool logged(const std::string& line) const {
    for (const std::string& l : logLines)
      if (l == line) return true;
    return false;
  }

  std::string root;
  MyApp* app = nullptr;
  std::vector<std::string> logLines;
  eng::LogSink previousSink;
};

}  // namespace editor_test
