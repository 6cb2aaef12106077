// The remote-settings and game-services bridges and the native callbacks.
#include <gtest/gtest.h>

#include "bridge/adv_helper.h"
#include "bridge/fir_helper.h"
#include "bridge/game_helper.h"
#include "bridge/native_callbacks.h"
#include "bridge_fixture.h"
#include "eng/base/view.h"
#include "fake_ads_host.h"

namespace {

using bridge::HostArgs;
using bridge::HostValue;
using bridge_test::BridgeTest;
using bridge_test::FakeAdsHost;
using Calls = std::vector<std::string>;

// The fake host registers its methods while the fixture is being built. SetUp doesn't clear the
// registry, so they are still there when the test body runs; TearDown clears it before the host
// object they point to is destroyed.
class SettingsAnswer : public BridgeTest {
 protected:
  FakeAdsHost host;
};

TEST_F(SettingsAnswer, ReplacesTheSourcesStoresTheTextAndFlushes) {
  AdvHelper::giftIds = {3, 1, 2};
  std::vector<int> versions;
  std::string storedWhenVersionArrived = "unset";
  // Reads the store from inside the handler to pin down the order. Getting the fallback "none"
  // shows that the new list had not been stored when the version was handed over.
  bridge::setRemoteVersionHandler([&](int v) {
    versions.push_back(v);
    storedWhenVersionArrived = eng::Store::instance().getString(AdvHelper::kKeyGiftIds, "none");
  });
  Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(nullptr, nullptr, "a", "2,0", "c", 104, 30);

  EXPECT_EQ(versions, (std::vector<int>{104}));
  EXPECT_EQ(storedWhenVersionArrived, "none");  // the version goes first
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{2, 0}));
  // Each source of the new list is initialised and then asked for a video, in list order. Nothing
  // is sent for the old sources 1 and 3.
  EXPECT_EQ(host.calls, (Calls{"init 2", "request 2", "init 0", "request 0"}));
  // On disk by the time the answer has been handled: a fresh open sees it.
  const std::string file = eng::Store::instance().file();
  eng::Store::instance().close();
  ASSERT_TRUE(eng::Store::instance().open(file));
  EXPECT_EQ(eng::Store::instance().getString(AdvHelper::kKeyGiftIds, "none"), "2,0");
}

TEST_F(SettingsAnswer, NullTextsReadAsEmpty) {
  AdvHelper::giftIds = {3, 1};
  Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{3, 1}));  // an empty list text keeps the sources
  // The fallback "none" would mean that the key is absent. Getting empty text shows that the empty
  // answer was stored, even though the source list in use was kept.
  EXPECT_EQ(eng::Store::instance().getString(AdvHelper::kKeyGiftIds, "none"), "");
}

TEST_F(SettingsAnswer, AVersionWithNobodyListeningIsLoggedAndDropped) {
  // SetUp leaves no version handler in place. The version is dropped, but the list "1" from the
  // same answer still takes effect.
  FIRHelper::onGetStepShowAds("", "1", "", 120, 0);
  EXPECT_TRUE(logged("Remote settings: version 120 arrived before the application listened; dropped"));
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{1}));
}

using GameServices = BridgeTest;

TEST_F(GameServices, HeightNavigationIsZeroWithoutCallingWhenTheMethodIsMissing) {
  int calls = 0;
  auto count = [&](const HostArgs&) {
    ++calls;
    // Not zero, so a call to the wrong method would show in the result as well as in the counter.
    return HostValue(99);
  };
  // The class has the name under another signature and a neighbour method: neither may be called.
  bridge::HostRegistry::instance().registerStatic(bridge::kGameClass, "getHeightNavigation", "()Z", count);
  bridge::HostRegistry::instance().registerStatic(bridge::kGameClass, "getHeightNavigationBar", "()I", count);
  EXPECT_EQ(GameHelper::getHeightNavigation(), 0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logged("Can't find find static method getHeightNavigation"));
}

TEST_F(GameServices, CallsPassTheirArgumentsToTheHost) {
  std::vector<std::string> calls;
  auto& r = bridge::HostRegistry::instance();
  // These methods are registered under the exact signatures the bridge looks up; with another one
  // the call would end as missing and leave no entry in the list.
  r.registerStatic(bridge::kGameClass, "openWeb", "(Ljava/lang/String;)V", [&](const HostArgs& a) {
    calls.push_back("openWeb " + std::get<std::string>(a[0]));
    return HostValue();
  });
  r.registerStatic(bridge::kGameClass, "rate", "()V", [&](const HostArgs&) {
    calls.push_back("rate");
    return HostValue();
  });
  r.registerStatic(bridge::kGameClass, "logFIREventSelectContent", "(Ljava/lang/String;Ljava/lang/String;)V",
                   [&](const HostArgs& a) {
                     calls.push_back("event " + std::get<std::string>(a[0]) + " " + std::get<std::string>(a[1]));
                     return HostValue();
                   });
  r.registerStatic(bridge::kGameClass, "getHeightNavigation", "()I", [](const HostArgs&) { return HostValue(126); });
  GameHelper::openWeb("https://pebbleway.example/x?a=1&b=2");
  GameHelper::rate();
  GameHelper::logFIREventSelectContent("Level", "17");
  EXPECT_EQ(GameHelper::getHeightNavigation(), 126);
  // The address keeps its query string, and the two event texts arrive in the order they were
  // given.
  EXPECT_EQ(calls, (Calls{"openWeb https://pebbleway.example/x?a=1&b=2", "rate", "event Level 17"}));
}

TEST_F(GameServices, ShareTextDoesNothing) {
  int calls = 0;
  // The table is empty, so any host call would have to ask this resolver. A count of zero with no
  // log lines shows that no call was even tried.
  bridge::HostRegistry::instance().setResolver([&](const bridge::HostMethodKey&) -> bridge::HostMethod {
    ++calls;
    return nullptr;
  });
  for (const char* text : {"", "level pack", "\xff\xfe"}) GameHelper::shareText(text);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(logLines.empty());
}

using NativeCallbacks = BridgeTest;

TEST_F(NativeCallbacks, SmsAndSubmitTimeOnlyLogTheirLines) {
  Java_com_games_helper_game_GameHelper_onSendSms(nullptr, nullptr, 1);
  Java_com_games_helper_game_GameHelper_setTimeSubmit(nullptr, nullptr, 60);
  // The first line ends in 0 although 1 was passed, so that digit is not the argument. Comparing
  // the whole list also rules out further lines.
  EXPECT_EQ(logLines, (Calls{"Adv: _onSendSms0", "Adv: _setTimeSubmit"}));
}

TEST_F(NativeCallbacks, RenderScaleIsTheViewsScale) {
  eng::View& view = eng::View::instance();
  const eng::Size before = view.getFrameSize();
  // Against a design of 1080 by 1920 the width gives 540 / 1080 = 0.5 and the height 1200 / 1920 =
  // 0.625. The smaller one is used for both axes, as 0.625 would cut off the sides.
  view.setFrameSize(eng::Size(540, 1200));
  // One scale on both axes: the one that shows the whole design frame.
  EXPECT_FLOAT_EQ(Java_com_games_helper_game_GameHelper_getRenderScaleX(nullptr, nullptr), 0.5f);
  EXPECT_FLOAT_EQ(Java_com_games_helper_game_GameHelper_getRenderScaleY(nullptr, nullptr), 0.5f);
  // The view is shared by the whole process and the fixture doesn't reset it, so the old frame
  // size is put back for later tests.
  view.setFrameSize(before);
}

}  // namespace
