#pragma once
// The play screen running in-process on the fake clock: the application
// object as the scene, a scratch writable directory with its own store and
// level page 21 made of the test's own records, the resource tables, and a
// sound output that records what plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "app/toast.h"
#include "core/level_pages.h"
#include "eng/app/director.h"
#include "eng/base/random.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"
#include "res/res.h"
#include "res/sound_output.h"
#include "shared/sound_log.h"

namespace play_test {

constexpr float kFrame = 1.0f / 60;

using test_sound::SoundLog;

class PlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    Res::initRes(0);
    Res::getInstance()->joinSoundThread();
  }

  // Records of levels 421, 422, ... (page 21 in the writable directory; the
  // last one repeats to fill the page).
  virtual std::vector<std::string> records() const { return {}; }
  // Runs before the screen is pushed (store values, insets).
  virtual void beforeScreen() { eng::Store::instance().setBool("key_policy_x", true); }

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pebbleway-play-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir = buf.data();
    eng::Director::instance().reset();
    eng::Files::instance().setWritablePath(dir);
    ASSERT_TRUE(eng::Store::instance().open(dir + "/store.db"));
    std::vector<std::string> recs = records();
    // The game plays a stored page only when all twenty levels are there.
    if (!recs.empty()) {
      recs.resize(core::kLevelsPerPage, recs.back());
      std::ofstream(dir + "/page_21.txt") << core::formatPage(recs);
    }
    setSoundOutput(&sound);
    Toast::resetForTests();
    eng::seedSharedRandom(1234);
    app = MyApp::getInstance();
    app->bgScaleX = app->bgScaleY = 1;
    app->safeTop = app->safeBottom = 0;
    eng::Director::instance().runWithScene(app);
    beforeScreen();
    screen = PlayScreen::create(1);
    app->switchScreen(screen);
    frames(1);
  }

  void TearDown() override {
    eng::Director::instance().reset();
    MyApp::destroyInstance();
    Toast::resetForTests();
    setSoundOutput(nullptr);
    eng::Store::instance().close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  // Input in board coordinates (the board's own origin at its bottom-left).
  eng::Vec2 onScreen(eng::Vec2 boardPoint) const { return screen->board().node()->convertToWorldSpace(boardPoint); }
  eng::Vec2 cellCentre(int index) const { return screen->board().view().cellPosition(index); }
  void input(eng::InputEvent::Kind kind, eng::Vec2 boardPoint) {
    eng::Director::instance().queueInput({kind, 0, onScreen(boardPoint)});
    frames(1);
  }
  void down(eng::Vec2 p) { input(eng::InputEvent::Kind::TouchDown, p); }
  void move(eng::Vec2 p) { input(eng::InputEvent::Kind::TouchMove, p); }
  void up(eng::Vec2 p) { input(eng::InputEvent::Kind::TouchUp, p); }
  // Down at a, moves in 10-unit steps to b, up at b.
  void drag(eng::Vec2 a, eng::Vec2 b) {
    down(a);
    eng::Vec2 d = b - a;
    int steps = std::max(1, static_cast<int>(d.length() / 10));
    for (int i = 1; i <= steps; ++i) move(a + d * (static_cast<float>(i) / steps));
    up(b);
  }

  template <class T>
  T* dialogOf() const {
    for (BaseDialog* d : app->getDialogs())
      if (auto* t = dynamic_cast<T*>(d)) return t;
    return nullptr;
  }
  StoneBoxModel* tile(int index) const { return screen->board().view().tileAt(index); }
  std::vector<int> codes() const { return screen->board().state().codes(); }
  // The tile picture a sprite shows for a type (and fixed flag).
  static eng::Rect picture(int type, int fixed = 0) { return StoneBoxModel::getRectImg(type, fixed); }
  // The resting animation of a star, if one runs on it.
  static bool resting(const eng::Node* star) {
    for (const eng::Node* child : star->getChildren())
      if (std::string(child->kind()) == "SkeletonAnimation") return true;
    return false;
  }

  std::string dir;
  SoundLog sound;
  MyApp* app = nullptr;
  PlayScreen* screen = nullptr;
};

}  // namespace play_test
