// Start-up: launch hook, splash for 1.5 s, then the first screen; what the
// delegate does with the entries the layers above hand it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/my_app.h"
#include "app/prompt_hook.h"
#include "app/splash_screen.h"
#include "eng/app/director.h"
#include "eng/platform/files.h"
#include "play/play_screen.h"
#include "res/res.h"
#include "shell_fixture.h"
#include "start/game_start.h"

namespace {

class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::instance().reset();
    eng::Files::instance().setWritablePath(dir);
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
  }
  void TearDown() override {
    eng::Director::instance().reset();
    std::error_code ec;
    if (!HasFailure()) std::filesystem::remove_all(dir, ec);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(1.0f / 60);
  }
  // A folder of its own per process: two build trees may run this at once.
  const std::string dir = testing::TempDir() + "pw_launch_" + std::to_string(getpid());
};

TEST_F(Launch, SplashStaysOneAndAHalfSecondsThenHandsOverToThePlayScreen) {
  AppDelegate app(game_start::entries());
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  MyApp* my = MyApp::getInstance();
  EXPECT_EQ(eng::Director::instance().getRunningScene(), my);
  EXPECT_NE(dynamic_cast<SplashScreen*>(my->getCurrentScreen()), nullptr);
  frames(89);
  EXPECT_NE(dynamic_cast<SplashScreen*>(my->getCurrentScreen()), nullptr);
  frames(1);
  EXPECT_EQ(dynamic_cast<SplashScreen*>(my->getCurrentScreen()), nullptr);
  EXPECT_NE(dynamic_cast<PlayScreen*>(my->getCurrentScreen()), nullptr);
  EXPECT_EQ(my->getScreens().size(), 1u);
  Res::getInstance()->joinSoundThread();
}

// The delegate knows neither the play screen nor the editor nor the dialogs:
// it calls what it is handed, once and in order, and leaves out what is not.
TEST_F(Launch, EntriesAreCalledAsTheStartAsks) {
  struct Case {
    const char* name;
    bool inEditor;
    bool withEditor;
    std::vector<std::string> calls;
    const char* screen;  // the recording screen current after 1.5 s, or null
  };
  const std::vector<Case> cases = {
      {"the game: tidy-up, then the first screen after the splash", false, true,
       {"removeLeftovers", "firstScreen", "prompt Update"}, "first"},
      {"the editor: tidy-up, then the editor at once, no splash", true, true,
       {"removeLeftovers", "startEditor", "prompt Update"}, "editor"},
      {"the editor asked of a build without one: nothing starts", true, false,
       {"removeLeftovers", "prompt Update"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    std::vector<std::string> screenLog;
    AppEntries entries{
        .firstScreen =
            [&] {
              calls.push_back("firstScreen");
              return shell_test::RecordingScreen::create(&screenLog, "first");
            },
        .removeLeftovers = [&] { calls.push_back("removeLeftovers"); },
        .openPrompt = [&](const prompt_hook::Prompt& p) { calls.push_back("prompt " + p.title); },
    };
    if (c.withEditor) {
      entries.startEditor = [&] {
        calls.push_back("startEditor");
        MyApp::getInstance()->switchScreen(shell_test::RecordingScreen::create(&screenLog, "editor"));
      };
    }
    {
      AppDelegate app(entries);
      app.setStartInEditor(c.inEditor);
      ASSERT_TRUE(app.applicationDidFinishLaunching());
      frames(90);
      MyApp* my = MyApp::getInstance();
      auto* current = dynamic_cast<shell_test::RecordingScreen*>(my->getCurrentScreen());
      if (c.screen) {
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(screenLog.front(), std::string(c.screen) + " createLayer");
      } else {
        EXPECT_EQ(current, nullptr);
        EXPECT_TRUE(screenLog.empty());
      }
      // The prompt opener is the one handed over while the delegate runs.
      prompt_hook::open({.title = "Update"});
      EXPECT_EQ(calls, c.calls);
      Res::getInstance()->joinSoundThread();
    }
    calls.clear();
    prompt_hook::open({.title = "After"});
    EXPECT_TRUE(calls.empty()) << "a prompt reached the opener of a delegate that is gone";
    eng::Director::instance().reset();
  }
}

}  // namespace
