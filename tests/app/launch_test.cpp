// Start-up: launch hook, splash for 1.5 s, then the first screen.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app/my_app.h"
#include "app/splash_screen.h"
#include "res/res.h"
#include "eng/app/director.h"
#include "eng/platform/files.h"

namespace {

TEST(Launch, SplashStaysOneAndAHalfSecondsThenHandsOver) {
  eng::Director::instance().reset();
  eng::Files::instance().setWritablePath(testing::TempDir() + "pw_launch");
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
}

}  // namespace
