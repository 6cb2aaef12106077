// The rewarded-video bridge: source rotation, list installation, the
// host's progress reports and the background music around a video.
#include <gtest/gtest.h>

#include <memory>

#include "bridge/adv_gift_delegate.h"
#include "bridge/adv_helper.h"
#include "bridge/native_callbacks.h"
#include "bridge_fixture.h"
#include "fake_ads_host.h"

namespace {

using bridge_test::BridgeTest;
using bridge_test::FakeAdsHost;
using Ids = std::vector<int>;
using Calls = std::vector<std::string>;

// Drives AdvHelper against a fake host that records each call and shows a video only for the ids
// in its ready list. The tests set the static giftIds and mCountShowGift, call showGift or
// setStepShowGift, and compare the order of the recorded calls. Reports travel the other way, from
// the native entry point or onShowGift to the current delegate, which RecordingDelegate stores as
// pairs. The music tests then step frames to see when the pause and the delayed resume happen.
class RecordingDelegate : public AdvGiftDelegate {
 public:
  void onShowGift(int state, int value) override { reports.push_back({state, value}); }
  std::vector<std::pair<int, int>> reports;
};

class AdvHelperTest : public BridgeTest {
 protected:
  FakeAdsHost host;
};

TEST_F(AdvHelperTest, RotationStartsAtTheCountAndWraps) {
  AdvHelper::giftIds = {3, 1, 2};
  AdvHelper::mCountShowGift = 1;
  RecordingDelegate delegate;
  // The delegate stays registered even though no video was shown, as the last check of this test
  // confirms.
  EXPECT_FALSE(AdvHelper::showGift(&delegate));
  // Every source declined: 1, 2, 3 in turn, then the extra try with id 0.
  EXPECT_EQ(host.idsOf("show"), (Ids{1, 2, 3, 0}));
  // The count moves on by one per request, from 1 to 2, and the source at the new position,
  // giftIds[2] = 2, is the one asked to load.
  EXPECT_EQ(AdvHelper::mCountShowGift, 2);
  EXPECT_EQ(host.idsOf("request"), (Ids{2}));
  EXPECT_EQ(AdvHelper::mGiftDelegate, &delegate);
}

TEST_F(AdvHelperTest, StopsAtTheFirstSourceWithAVideo) {
  AdvHelper::giftIds = {3, 1, 2};
  AdvHelper::mCountShowGift = 1;
  host.ready = {2, 3};
  EXPECT_TRUE(AdvHelper::showGift(nullptr));
  EXPECT_EQ(host.idsOf("show"), (Ids{1, 2}));
  // The count goes to 2 because it started at 1, not because source 2 had the video. With two
  // sources declining before a third showed, it would still move by one.
  EXPECT_EQ(AdvHelper::mCountShowGift, 2);
  EXPECT_EQ(host.idsOf("request"), (Ids{2}));
}

TEST_F(AdvHelperTest, TheCountWrapsToTheFirstSourceAfterTheLast) {
  AdvHelper::giftIds = {3, 1, 2};
  AdvHelper::mCountShowGift = 2;
  host.ready = {3};
  EXPECT_TRUE(AdvHelper::showGift(nullptr));
  EXPECT_EQ(host.idsOf("show"), (Ids{2, 3}));
  // (2 + 1) % 3 is 0, so the next request starts with source 3, which is also the one loaded now.
  EXPECT_EQ(AdvHelper::mCountShowGift, 0);
  EXPECT_EQ(host.idsOf("request"), (Ids{3}));
}

TEST_F(AdvHelperTest, TheExtraTryWithIdZeroCanStillShow) {
  AdvHelper::giftIds = {4, 5};
  host.ready = {0};
  EXPECT_TRUE(AdvHelper::showGift(nullptr));
  EXPECT_EQ(host.idsOf("show"), (Ids{4, 5, 0}));
  // The extra try is not part of the list, so it does not affect the count: from position 0 it
  // moves to 1.
  EXPECT_EQ(AdvHelper::mCountShowGift, 1);
}

// A shorter list installed between two requests must not send the rotation
// past the end of the list.
TEST_F(AdvHelperTest, ACountPastAShorterListStartsOver) {
  AdvHelper::giftIds = {3, 1, 2};
  AdvHelper::mCountShowGift = 2;
  AdvHelper::setStepShowGift("9", false);
  // Installing the list has already recorded its own init and request calls; they are dropped so
  // that only those of showGift are compared.
  host.calls.clear();
  EXPECT_FALSE(AdvHelper::showGift(nullptr));
  // Position 2 does not exist in a list of one, so the search begins at 0 with source 9 and ends
  // with the extra try. The count then wraps from 0 back to 0.
  EXPECT_EQ(host.idsOf("show"), (Ids{9, 0}));
  EXPECT_EQ(AdvHelper::mCountShowGift, 0);
  EXPECT_EQ(host.idsOf("request"), (Ids{9}));
}

TEST_F(AdvHelperTest, InstallingWithSaveReplacesPreparesLoadsAndStores) {
  AdvHelper::giftIds = {3, 1, 2};
  AdvHelper::setStepShowGift("5,7", true);
  EXPECT_EQ(AdvHelper::giftIds, (Ids{5, 7}));
  // Each source is prepared and loaded before the next one is touched, and the order follows the
  // list.
  EXPECT_EQ(host.calls, (Calls{"init 5", "request 5", "init 7", "request 7"}));
  EXPECT_EQ(eng::Store::instance().getString(AdvHelper::kKeyGiftIds, "none"), "5,7");
}

// At start the stored list is installed, then the fresh settings bring the
// same list again: the host prepares each source once, and only a source
// new to it later.
TEST_F(AdvHelperTest, EachSourceIsPreparedOnce) {
  AdvHelper::setStepShowGift("5,7", false);
  AdvHelper::setStepShowGift("5,7", true);
  AdvHelper::setStepShowGift("7,8", true);
  EXPECT_EQ(host.idsOf("init"), (Ids{5, 7, 8}));
  EXPECT_EQ(host.idsOf("request"), (Ids{5, 7, 5, 7, 7, 8}));
  EXPECT_EQ(AdvHelper::giftIds, (Ids{7, 8}));
}

TEST_F(AdvHelperTest, InstallingWithoutSaveLeavesTheStoreAlone) {
  AdvHelper::setStepShowGift("5,7", false);
  EXPECT_EQ(AdvHelper::giftIds, (Ids{5, 7}));
  EXPECT_FALSE(eng::Store::instance().has(AdvHelper::kKeyGiftIds));
}

// Leading blanks and a sign are accepted, reading stops at the first character that is not a
// digit, and an item with no digits counts as 0. Values beyond the range of int are held at its
// limits, so 99999999999 becomes 2147483647.
TEST_F(AdvHelperTest, ItemsReadAsAtoiReadsThem) {
  struct Case {
    const char* text;
    Ids ids;
  };
  const Case cases[] = {
      {"", {3, 1}},  // no item: the list stays
      {",", {0}},
      {"x,2", {0, 2}},
      {" 8,-3,+4", {8, -3, 4}},
      {"12ab,7 9", {12, 7}},
      {"2,", {2}},  // a comma at the end adds no item
      {",,5", {0, 0, 5}},
      {"99999999999,-99999999999", {2147483647, -2147483647 - 1}},
  };
  for (const Case& c : cases) {
    // Restored for each case, so that the empty text can be seen to leave {3, 1} in place.
    AdvHelper::giftIds = {3, 1};
    host.calls.clear();
    AdvHelper::setStepShowGift(c.text, false);
    EXPECT_EQ(AdvHelper::giftIds, c.ids) << '"' << c.text << '"';
    if (std::string(c.text).empty()) {
      EXPECT_TRUE(host.calls.empty());
    }
  }
}

TEST_F(AdvHelperTest, InitInstallsTheStoredListAndAsksForFreshSettings) {
  eng::Store::instance().setString(AdvHelper::kKeyGiftIds, "6,2");
  int asked = 0;
  bridge::HostRegistry::instance().registerStatic(bridge::kFirClass, "getIdxShowAds", "()V",
                                                  [&](const bridge::HostArgs&) {
                                                    ++asked;
                                                    return bridge::HostValue();
                                                  });
  // A value other than 0, so that the check after init() proves the count was reset.
  AdvHelper::mCountShowGift = 1;
  AdvHelper::init();
  EXPECT_EQ(AdvHelper::giftIds, (Ids{6, 2}));
  EXPECT_EQ(host.calls, (Calls{"init 6", "request 6", "init 2", "request 2"}));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(AdvHelper::mCountShowGift, 0);
  // Init never rewrites what it read.
  EXPECT_EQ(eng::Store::instance().getString(AdvHelper::kKeyGiftIds), "6,2");
}

TEST_F(AdvHelperTest, InitWithNothingStoredUsesSourceZero) {
  // An old list in memory is replaced too: with nothing stored, init() does not fall back on it.
  AdvHelper::giftIds = {3, 1};
  AdvHelper::init();
  EXPECT_EQ(AdvHelper::giftIds, (Ids{0}));
  EXPECT_EQ(host.calls, (Calls{"init 0", "request 0"}));
}

TEST_F(AdvHelperTest, ReportsReachTheDelegateUnchangedAfterTheNativeLine) {
  RecordingDelegate delegate;
  AdvHelper::showGift(&delegate);
  // Goes through the exported JNI function, with null for the environment and class, rather than
  // calling AdvHelper directly. States without a meaning for the music, such as -1 and 17, must be
  // passed on as well.
  for (int state : {2, 3, 4, 5, -1, 17}) Java_com_games_helper_ads_AdsHelper_onShowGift(nullptr, nullptr, state, state * 10);
  EXPECT_EQ(delegate.reports,
            (std::vector<std::pair<int, int>>{{2, 20}, {3, 30}, {4, 40}, {5, 50}, {-1, -10}, {17, 170}}));
  EXPECT_EQ(countLogged("Adv: onShowGift"), 6);
}

// The bridge keeps the last asker without owning it: once that object is
// gone a late report must not reach it.
TEST_F(AdvHelperTest, ADestroyedDelegateIsForgotten) {
  auto delegate = std::make_unique<RecordingDelegate>();
  AdvHelper::showGift(delegate.get());
  RecordingDelegate other;
  delegate.reset();
  EXPECT_EQ(AdvHelper::mGiftDelegate, nullptr);
  AdvHelper::onShowGift(5, 0);  // must not touch the freed object
  AdvHelper::mGiftDelegate = &other;
  auto third = std::make_unique<RecordingDelegate>();
  third.reset();  // someone else going away leaves the current asker in place
  // The third delegate was never registered, so its destruction must compare itself with the
  // current asker before clearing anything.
  EXPECT_EQ(AdvHelper::mGiftDelegate, &other);
}

TEST_F(AdvHelperTest, OpeningPausesTheMusicWhenAllowed) {
  AdvHelper::onShowGift(2, 0);
  EXPECT_EQ(music.calls, (Calls{"pause"}));
}

TEST_F(AdvHelperTest, ClosingResumesTheMusicATenthOfASecondLater) {
  for (int state : {4, 5}) {
    music.calls.clear();
    AdvHelper::onShowGift(state, 0);
    // Five frames at 60 per second end just before the 0.1 s delay and seven just after it, which
    // pins the resume between them.
    frames(5);  // 0.083 s
    EXPECT_TRUE(music.calls.empty()) << state;
    frames(2);  // 0.117 s
    EXPECT_EQ(music.calls, (Calls{"resume"})) << state;
    // Half a second more shows that the resume is not repeated.
    frames(30);
    EXPECT_EQ(music.calls, (Calls{"resume"})) << state;
  }
}

TEST_F(AdvHelperTest, StateFourWithNoDelegateOnlyResumesTheMusic) {
  ASSERT_EQ(AdvHelper::mGiftDelegate, nullptr);
  AdvHelper::onShowGift(4, 0);
  frames(10);
  EXPECT_EQ(music.calls, (Calls{"resume"}));
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(AdvHelperTest, WithMusicSwitchedOffTheVideoLeavesTheMusicAlone) {
  eng::Store::instance().setBool(kKeySoundBg, false);
  RecordingDelegate delegate;
  AdvHelper::mGiftDelegate = &delegate;
  for (int state : {2, 4, 5}) AdvHelper::onShowGift(state, 0);
  frames(30);
  EXPECT_TRUE(music.calls.empty());
  // The switch concerns only the music: all three reports still reach the delegate.
  EXPECT_EQ(delegate.reports.size(), 3u);
}

TEST_F(AdvHelperTest, OtherStatesDoNothingToTheMusic) {
  for (int state : {0, 1, 3, 6}) AdvHelper::onShowGift(state, 0);
  frames(30);
  EXPECT_TRUE(music.calls.empty());
}

// The resume runs on the application's scene: when that scene goes, the
// pending resume goes with it.
TEST_F(AdvHelperTest, ThePendingResumeBelongsToTheRunningScene) {
  AdvHelper::onShowGift(5, 0);
  // The delay is a single action on the scene, which is why replacing the scene below is enough to
  // cancel it.
  EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
  eng::Director::instance().replaceScene(eng::Scene::create());
  // Thirty frames are well past the 0.1 s delay, so a resume that had survived would have shown
  // up.
  frames(30);
  EXPECT_TRUE(music.calls.empty());
}

}  // namespace
