// Start-up: launch hook, splash for 1.5 s, then the first screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/app_delegate.h"
#include "app/my_app.h"
#include "app/splash_screen.h"
#include "res/res.h"
#include "eng/app/director.h"
#include "eng/platform/files.h"

namespace {

TEST(Launch, SplashStaysOneAndAHalfSecondsThenHandsOver) {
  eng::Director::instance().reset();
  // A folder of its own per process: two build trees may run this at once.
  const std::string dir = testing::TempDir() + "pw_launch_" + std::to_string(getpid());
  eng::Files::instance().setWritablePath(dir);
  eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
  {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    MyApp* my = MyApp::getInstance();
    EXPECT_EQ(eng::Director::instance().getRunningScene(), my);
    EXPECT_NE(dynamic_cast<SplashScreen*>(my->getCurrentScreen()), nullptr);
    for (int i = 0; i < 89; ++i) eng::Director::instance().mainLoop(1.0f / 60);
    EXPECT_NE(dynamic_cast<SplashScreen*>(my->getCurrentScreen()), nullptr);
    eng::Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(dynamic_cast<SplashScreen*>(my->getCurrentScreen()), nullptr);
    EXPECT_EQ(my->getScreens().size(), 1u);
    Res::getInstance()->joinSoundThread();
  }
  eng::Director::instance().reset();
  std::error_code ec;
  if (!HasFailure()) std::filesystem::remove_all(dir, ec);
}

}  // namespace
