// The desktop host behind the bridges: the stand-in video on the fake
// clock, the web opener, the store page, analytics lines and the remote
// settings file.
#include <SDL.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/settings.h"
#include "bridge/adv_gift_delegate.h"
#include "bridge/adv_helper.h"
#include "bridge/fir_helper.h"
#include "bridge/game_helper.h"
#include "bridge_fixture.h"
#include "eng/app/surface.h"
#include "eng/base/view.h"
#include "eng/event/event_dispatcher.h"
#include "eng/render/layer_color.h"
#include "eng/render/label.h"
#include "eng/ui/menu_item.h"
#include "host/desktop_host.h"
#include "host/url_opener.h"
#include "host/video_overlay.h"
#include "json/bounded_parse.h"

namespace {

using bridge_test::BridgeTest;
using host::VideoOverlay;
using Calls = std::vector<std::string>;
using Reports = std::vector<std::pair<int, int>>;

// Keeps the {state, value} pairs in the order they arrive. In the tests below state 2 comes on
// opening, 5 on closing after the countdown and 4 on closing early; the value is the number of the
// source that showed the video.
class RecordingDelegate : public AdvGiftDelegate {
 public:
  void onShowGift(int state, int value) override { reports.push_back({state, value}); }
  Reports reports;
};

// A file that can't be opened reads as empty text, so a missing record shows up as a failed
// comparison in the test.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// before the caller goes on. Existing content is replaced.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class DesktopHostTest : public BridgeTest {
 protected:
  void SetUp() override {
    // The base runs first, so the scene, the writable path and the store are in place before the
    // host is installed.
    BridgeTest::SetUp();
    eng::Files::instance().setAssetRoots({std::string(PEBBLEWAY_SOURCE_DIR) + "/assets"});
    // An opener that records its arguments, so no browser starts.
    opener = dir / "opener.sh";
    // The script records the argument count and then one argument per line. It writes to a
    // temporary name and renames it at the end, so a test that polls for opened.txt can't read a
    // half-written record.
    writeFile(opener,
              "#!/bin/sh\n"
              "out=\"$(dirname \"$0\")/opened.txt\"\n"
              "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\" && mv \"$out.tmp\" "
              "\"$out\"\n");
    chmod(opener.c_str(), 0755);
    options.urlOpener = opener;
    host::installDesktopHost(options);
  }
  void TearDown() override {
    // The host goes while the scene and director it may have a video on are still there; the base
    // then resets them.
    host::uninstallDesktopHost();
    BridgeTest::TearDown();
  }

  // Waits (bounded) for the opener process to leave its record.
  std::string openedRecord() {
    // 500 polls of 10 ms give the opener about five seconds. The record is deleted after reading,
    // so a second call in the same test waits for a new one. On a timeout the result is empty
    // text.
    const std::string path = dir / "opened.txt";
    for (int i = 0; i < 500 && !eng::Files::instance().exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = readFile(path);
    std::remove(path.c_str());
    return text;
  }
  // Down and up are delivered in separate frames, so a tap moves the clock by two frames.
  void tap(eng::Vec2 at) {
    auto& d = eng::Director::instance();
    d.queueInput({eng::InputEvent::Kind::TouchDown, 1, at});
    frames(1);
    d.queueInput({eng::InputEvent::Kind::TouchUp, 1, at});
    frames(1);
  }
  void tapClose() {
    ASSERT_NE(VideoOverlay::current(), nullptr);
    // The zero vector relative to the anchor is the button's anchor point, here turned into world
    // coordinates for the touch.
    tap(VideoOverlay::current()->closeButton()->convertToWorldSpaceAR(eng::Vec2()));
  }
  // Press and release are queued together and handled within a single frame.
  void key(eng::KeyCode k) {
    auto& d = eng::Director::instance();
    d.queueInput({eng::InputEvent::Kind::KeyDown, 0, {}, k});
    d.queueInput({eng::InputEvent::Kind::KeyUp, 0, {}, k});
    frames(1);
  }
  std::string countdownText() const {
    VideoOverlay* o = VideoOverlay::current();
    // The placeholder makes a missing overlay or label fail a text comparison instead of
    // dereferencing null.
    return o && o->countdownLabel() ? o->countdownLabel()->getString() : "<none>";
  }

  host::DesktopHostOptions options;
  std::string opener;
  RecordingDelegate delegate;
};

TEST_F(DesktopHostTest, AWatchedVideoReportsOpenedThenRewardedWhenClosed) {
  // Putting source 3 in the list makes 3 the second number in both reports expected below.
  AdvHelper::setStepShowGift("3", false);
  ASSERT_TRUE(AdvHelper::showGift(&delegate));
  VideoOverlay* overlay = VideoOverlay::current();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getParent(), scene);
  EXPECT_EQ(overlay->getLocalZOrder(), VideoOverlay::kZOrder);
  EXPECT_TRUE(delegate.reports.empty());  // the host answers on a later frame, as a phone's does

  frames(1);
  EXPECT_EQ(delegate.reports, (Reports{{2, 3}}));
  EXPECT_EQ(music.calls, (Calls{"pause"}));
  EXPECT_EQ(countdownText(), "5");
  frames(60);
  EXPECT_EQ(countdownText(), "4");
  // The opening frame, the 60 after it and these 239 make 300 frames, and the video is still
  // playing. The 301st finishes it.
  frames(60 * 3 + 59);
  EXPECT_EQ(countdownText(), "1");
  EXPECT_EQ(overlay->phase(), VideoOverlay::Phase::Playing);
  frames(1);  // five seconds on the engine clock
  EXPECT_EQ(countdownText(), "0");
  EXPECT_EQ(overlay->phase(), VideoOverlay::Phase::Finished);
  frames(120);  // nothing more until the player closes it
  EXPECT_EQ(delegate.reports, (Reports{{2, 3}}));

  tapClose();
  EXPECT_EQ(delegate.reports, (Reports{{2, 3}, {5, 3}}));
  EXPECT_EQ(VideoOverlay::current(), nullptr);
  // Resuming is checked after a few more frames, so the test doesn't demand it in the very frame
  // of closing.
  frames(7);
  EXPECT_EQ(music.calls, (Calls{"pause", "resume"}));
}

TEST_F(DesktopHostTest, ClosingBeforeTheCountdownEndsReportsNoReward) {
  ASSERT_TRUE(AdvHelper::showGift(&delegate));
  // The opening frame and two seconds of a five-second countdown, so closing now counts as early.
  // The fixture's source list is {0}, hence the value 0 in the reports.
  frames(1 + 60 * 2);
  tapClose();
  EXPECT_EQ(delegate.reports, (Reports{{2, 0}, {4, 0}}));
  EXPECT_EQ(VideoOverlay::current(), nullptr);
  // 400 frames are more than six seconds, longer than the whole countdown. A timer that outlived
  // its overlay would add a third report here.
  frames(400);
  EXPECT_EQ(delegate.reports.size(), 2u);
}

TEST_F(DesktopHostTest, TheBackKeyClosesTheVideoAndGoesNoFurther) {
  int keysBelow = 0;
  // The listener hangs on the scene and the overlay is a child of that scene, so by scene graph
  // priority the overlay is offered the key first.
  auto* below = eng::EventListenerKeyboard::create();
  below->onKeyPressed = [&](eng::KeyCode, eng::Event*) { ++keysBelow; };
  eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(below, scene);

  ASSERT_TRUE(AdvHelper::showGift(&delegate));
  frames(30);
  key(eng::KeyCode::Back);
  EXPECT_EQ(delegate.reports, (Reports{{2, 0}, {4, 0}}));
  EXPECT_EQ(keysBelow, 0);
  key(eng::KeyCode::Back);  // with the video gone the key reaches the game again
  EXPECT_EQ(keysBelow, 1);
  // The callback refers to a local counter, so the listener is removed before the counter goes out
  // of scope.
  eng::EventDispatcher::instance().removeEventListener(below);
}

TEST_F(DesktopHostTest, TouchesDoNotReachTheGameWhileTheVideoIsUp) {
  int touchesBelow = 0;
  auto* below = eng::EventListenerTouchOneByOne::create();
  below->onTouchBegan = [&](eng::Touch*, eng::Event*) {
    ++touchesBelow;
    return true;
  };
  eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(below, scene);

  ASSERT_TRUE(AdvHelper::showGift(&delegate));
  frames(1);
  tap({200, 300});
  EXPECT_EQ(touchesBelow, 0);
  EXPECT_NE(VideoOverlay::current(), nullptr);
  // The closing tap must not leak through either: the count of 1 expected below comes from the tap
  // after it.
  tapClose();
  tap({200, 300});
  EXPECT_EQ(touchesBelow, 1);
  eng::EventDispatcher::instance().removeEventListener(below);
}

TEST_F(DesktopHostTest, OnlyOneVideoShowsAtATime) {
  ASSERT_TRUE(AdvHelper::showGiftWithType(1));
  VideoOverlay* first = VideoOverlay::current();
  // A refused request must also leave the running video alone, so the overlay pointer is compared
  // as well as the answer.
  EXPECT_FALSE(AdvHelper::showGiftWithType(2));
  EXPECT_EQ(VideoOverlay::current(), first);
}

TEST_F(DesktopHostTest, WithNoVideoReadyEverySourceDeclines) {
  // The host reads its options when a video is asked for, so a change made after installation
  // takes effect.
  host::desktopHostOptions().videosReady = false;
  AdvHelper::setStepShowGift("3,1", false);
  EXPECT_FALSE(AdvHelper::showGift(&delegate));
  EXPECT_EQ(VideoOverlay::current(), nullptr);
  EXPECT_EQ(countLogged("Desktop host: no video ready for source 3"), 1);
  EXPECT_EQ(countLogged("Desktop host: no video ready for source 1"), 1);
  // Source 0 is not in the list "3,1" but is still asked as the last resort, once the listed
  // sources have declined.
  EXPECT_EQ(countLogged("Desktop host: no video ready for source 0"), 1);
  frames(30);
  EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(DesktopHostTest, UninstallTakesAShowingVideoAwayUnreported) {
  ASSERT_TRUE(AdvHelper::showGift(&delegate));
  frames(1);
  host::uninstallDesktopHost();
  EXPECT_EQ(VideoOverlay::current(), nullptr);
  // This fixture adds nothing else to the scene, so a child count of zero shows that the overlay
  // was detached and not merely forgotten.
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  frames(400);
  EXPECT_EQ(delegate.reports, (Reports{{2, 0}}));
}

TEST_F(DesktopHostTest, WebAddressesOtherThanHttpAreRefused) {
  // An address needs the exact scheme http or https, then "//" and something after it. Spaces and
  // line breaks rule it out wherever they stand, and so does text that an opener could read as an
  // option or a local path.
  const char* refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://pebbleway.example/",
      "mailto:someone@pebbleway.example",
      "http://",
      "https://",
      "http:/pebbleway.example",
      "httpx://pebbleway.example",
      " https://pebbleway.example/",
      "https://pebbleway.example/a b",
      "https://pebbleway.example/\nsecond line",
      "--help",
      "/usr/bin/true",
  };
  for (const char* url : refused) {
    EXPECT_FALSE(host::isWebAddress(url)) << url;
    logLines.clear();
    GameHelper::openWeb(url);
    ASSERT_EQ(logLines.size(), 1u) << url;
    EXPECT_NE(logLines[0].find("Desktop host: refused to open"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("only http and https addresses are opened"), std::string::npos);
    // One of the addresses contains a line break. It must not reach the log as it is, or one
    // refusal would look like two lines.
    EXPECT_EQ(logLines[0].find('\n'), std::string::npos);
  }
  // Nothing was started for any of them.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(eng::Files::instance().exists(dir / "opened.txt"));
}

// The address reaches the opener as one argument, untouched by any shell.
TEST_F(DesktopHostTest, WebAddressesGoToTheOpenerAsTheyAre) {
  // The scheme matches in upper case too, and a one-letter host is enough. The second address is
  // full of characters a shell would act on, so any expansion would change the recorded text.
  const char* accepted[] = {
      "https://pebbleway.example/policy.html",
      "HTTP://pebbleway.example/x?a=1&b=$(touch${IFS}oops);echo`id`|cat>x",
      "http://h",
  };
  for (const char* url : accepted) {
    EXPECT_TRUE(host::isWebAddress(url)) << url;
    GameHelper::openWeb(url);
    EXPECT_EQ(openedRecord(), std::string("1\n") + url + "\n");
  }
  EXPECT_FALSE(eng::Files::instance().exists(dir / "oops"));
}

TEST_F(DesktopHostTest, AnOpenerThatCannotStartIsLogged) {
  host::desktopHostOptions().urlOpener = dir / "no-such-opener";
  GameHelper::openWeb("https://pebbleway.example/");
  ASSERT_FALSE(logLines.empty());
  // The log is read as soon as openWeb returns, so a failure to start has to be noticed within the
  // call itself.
  EXPECT_NE(logLines.back().find("could not start"), std::string::npos) << logLines.back();
}

TEST_F(DesktopHostTest, RateOpensTheStorePage) {
  GameHelper::rate();
  // With no address set by the test, the page comes from the build settings. The option set below
  // replaces it from the next call on.
  EXPECT_EQ(openedRecord(), "1\n" + buildSettings().storePageUrl() + "\n");
  host::desktopHostOptions().storePageUrl = "https://store.pebbleway.example/other";
  GameHelper::rate();
  EXPECT_EQ(openedRecord(), "1\nhttps://store.pebbleway.example/other\n");
}

TEST_F(DesktopHostTest, TheNavigationBarHasNoHeight) {
  EXPECT_EQ(GameHelper::getHeightNavigation(), 0);
  // A missing method would answer 0 as well, so the absence of its failure line is what proves
  // that the host provides this one.
  EXPECT_FALSE(logged("Can't find find static method getHeightNavigation"));
}

TEST_F(DesktopHostTest, EachEventIsOneJsonLineInTheWritableDirectory) {
  GameHelper::logFIREventSelectContent("Level", "12");
  GameHelper::logFIREventSelectContent("Le\"vel\n", "bad \xff\xfe utf8 \xc3\xa9");
  std::istringstream lines(readFile(dir / "analytics.jsonl"));
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 2u);

  struct Expect {
    const char* type;
    const char* id;
  };
  // The quote and line break come back unchanged after parsing, so they were escaped in the file.
  // The two bytes that aren't valid UTF-8 each become a question mark, while the valid pair c3 a9
  // is kept.
  const Expect expect[] = {{"Level", "12"}, {"Le\"vel\n", "bad ?? utf8 \xc3\xa9"}};
  for (size_t i = 0; i < all.size(); ++i) {
    rapidjson::Document doc;
    doc.Parse(all[i].c_str());
    ASSERT_FALSE(doc.HasParseError()) << all[i];
    EXPECT_STREQ(doc["event"].GetString(), "select_content");
    EXPECT_STREQ(doc["content_type"].GetString(), expect[i].type);
    EXPECT_STREQ(doc["item_id"].GetString(), expect[i].id);
    EXPECT_TRUE(doc["time_ms"].IsInt64());
  }
}

// Drawn at one pixel per design unit over a white game.
class VideoOverlayPicture : public DesktopHostTest {
 protected:
  void SetUp() override {
    DesktopHostTest::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    eng::View::instance().setFrameSize(eng::Size(1080, 1920));
    surface = eng::Surface::createHeadless(eng::Size(1080, 1920));
    ASSERT_TRUE(surface);
    scene->addChild(eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, 1080, 1920));
  }
  void TearDown() override {
    // The base takes the host and scene down first. The surface is then released while SDL is
    // still running, and SDL_Quit comes last.
    DesktopHostTest::TearDown();
    surface.reset();
    SDL_Quit();
  }
  // Design coordinates count y from the bottom and pixel rows count from the top, so y = 100 reads
  // row 1819.
  eng::Color4B at(int x, int y) const { return surface->pixelAt(x, 1919 - y); }
  // Each channel may be off by up to 3, which leaves room for rounding in blending.
  static bool near(eng::Color4B c, int r, int g, int b) {
    return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
  }
  std::unique_ptr<eng::Surface> surface;
};

TEST_F(VideoOverlayPicture, CoversTheGameWithTheVideoCountdownAndCloseButton) {
  frames(1);
  EXPECT_TRUE(near(at(100, 100), 255, 255, 255));
  ASSERT_TRUE(AdvHelper::showGift(&delegate));
  frames(1);
  EXPECT_TRUE(near(at(100, 100), 20, 20, 20));   // the dim cover (alpha 235 over white)
  EXPECT_TRUE(near(at(100, 700), 34, 52, 78));   // the stand-in picture
  EXPECT_TRUE(near(at(800, 1790), 200, 60, 50)); // the close button's face
  int bright = 0;  // the countdown's digit
  // Samples every second pixel of a 120 by 160 block around the middle, 4800 in all. More than 50
  // bright ones are enough, so the test doesn't depend on the digit's exact shape; the picture
  // behind has a red value of only about 34.
  for (int y = 850; y < 1010; y += 2)
    for (int x = 480; x < 600; x += 2) bright += at(x, y).r > 200;
  EXPECT_GT(bright, 50);
  tapClose();
  EXPECT_TRUE(near(at(100, 100), 255, 255, 255));
}

class RemoteSettingsFile : public DesktopHostTest {
 protected:
  void SetUp() override {
    DesktopHostTest::SetUp();
    // No answer in these tests produces this list, so an untouched list can be told apart from
    // both a file's values and the default {0}.
    AdvHelper::giftIds = {3, 1};
    bridge::setRemoteVersionHandler([this](int v) { versions.push_back(v); });
  }
  // Asks, checks that nothing arrives in the same frame, and lets one frame pass.
  void askAndWaitAFrame() {
    FIRHelper::getIdxShowAds();
    EXPECT_TRUE(versions.empty());
    EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{3, 1}));
    frames(1);
  }
  std::vector<int> versions;
};

TEST_F(RemoteSettingsFile, AnswersAFrameLaterWithTheFilesValues) {
  writeFile(dir / "remote_settings.json",
            R"({"first": "1", "gift": "2,0", "third": "5", "version": 104, "seconds": 60})");
  askAndWaitAFrame();
  EXPECT_EQ(versions, (std::vector<int>{104}));
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{2, 0}));
  EXPECT_EQ(eng::Store::instance().getString(AdvHelper::kKeyGiftIds), "2,0");
}

TEST_F(RemoteSettingsFile, WithoutAFileTheAnswerIsSourceZeroAndVersionZero) {
  askAndWaitAFrame();
  EXPECT_EQ(versions, (std::vector<int>{0}));
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{0}));
  // The default list is written to the store like one that came from a file.
  EXPECT_EQ(eng::Store::instance().getString(AdvHelper::kKeyGiftIds), "0");
}

TEST_F(RemoteSettingsFile, ABrokenFileAnswersTheDefaultsWithALogLine) {
  // Past the nesting limit, closed or not, is as broken as the rest.
  const std::string tooDeep = std::string(json::kMaxNesting, '[') + std::string(json::kMaxNesting, ']');
  // The object itself is one level, so kMaxNesting arrays inside it go one past the limit. The
  // last text opens 200000 arrays without closing them, which could exhaust the stack of a parser
  // that recursed without a bound.
  const std::string broken[] = {"{\"gift\": \"2,0\"", "[1, 2]", "\xff\xfe", "null",
                                "{\"gift\": \"2,0\", \"x\": " + tooDeep + "}",
                                "{\"gift\": " + std::string(200000, '[')};
  for (const std::string& text : broken) {
    versions.clear();
    // The previous round left {0} here, and askAndWaitAFrame expects {3, 1} until the answer
    // arrives.
    AdvHelper::giftIds = {3, 1};
    writeFile(dir / "remote_settings.json", text);
    logLines.clear();
    askAndWaitAFrame();
    // The message shows 40 characters at most, as one of the texts is 200000 brackets long.
    EXPECT_EQ(versions, (std::vector<int>{0})) << text.substr(0, 40);
    EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{0})) << text.substr(0, 40);
    bool explained = false;
    for (const std::string& l : logLines) explained |= l.find("remote_settings.json") != std::string::npos;
    EXPECT_TRUE(explained) << text.substr(0, 40);
  }
}

TEST_F(RemoteSettingsFile, NestingUpToTheLimitIsRead) {
  // The enclosing object takes one level, so this many arrays reach the limit exactly.
  const size_t inner = json::kMaxNesting - 1;
  writeFile(dir / "remote_settings.json",
            R"({"gift": "2,0", "version": 104, "x": )" + std::string(inner, '[') + std::string(inner, ']') + "}");
  askAndWaitAFrame();
  EXPECT_EQ(versions, (std::vector<int>{104}));
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{2, 0}));
}

TEST_F(RemoteSettingsFile, AMemberOfTheWrongTypeKeepsItsDefault) {
  writeFile(dir / "remote_settings.json", R"({"gift": 7, "version": "105"})");
  askAndWaitAFrame();
  EXPECT_EQ(versions, (std::vector<int>{0}));
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{0}));
  versions.clear();
  AdvHelper::giftIds = {3, 1};
  // 4294967296 is 2 to the power 32 and doesn't fit a 32-bit int, so the version stays 0. The gift
  // text in the same file is still used: one unusable member doesn't spoil the others.
  writeFile(dir / "remote_settings.json", R"({"gift": "4", "version": 4294967296})");
  askAndWaitAFrame();
  EXPECT_EQ(versions, (std::vector<int>{0}));
  EXPECT_EQ(AdvHelper::giftIds, (std::vector<int>{4}));
}

}  // namespace
