// Pages past 420 for play: the two requests against a real HTTP server on
// loopback, the loading overlay, both failure messages and the retry.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/progress.h"
#include "net/settings.h"
#include "dialogs/dialog_download_faile.h"
#include "dialogs/play_screen_calls.h"
#include "net/data_loader.h"
#include "play_fixture.h"
#include "shared/content_stub.h"

namespace {

using namespace play_test;

const char* kPlainLevel = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";

std::string pageOf(int count) { return core::formatPage(std::vector<std::string>(count, kPlainLevel)); }

// A stub serving a page of twenty plain levels unless a test says otherwise.
struct ContentStub : test_server::ContentStub {
  ContentStub() : test_server::ContentStub(pageOf(20)) {}
};

class DownloadTest : public PlayTest {
 protected:
  // Page 21 is stored; the level last built is 440, so 441 needs page 22.
  std::vector<std::string> records() const override { return std::vector<std::string>(20, kPlainLevel); }
  void SetUp() override {
    PlayTest::SetUp();
    saved = buildSettings();
    buildSettings().primaryHost = "127.0.0.1";
    buildSettings().fallbackHost = "127.0.0.1";
    DataLoader::mDomainCorrect.clear();
    screen->getLinkData(440, false, true);
    frames(2);
  }
  void TearDown() override {
    Progress::hide();
    buildSettings() = saved;
    PlayTest::TearDown();
  }
  void usePort(int port) { buildSettings().contentPort = port; }
  // Frames until `done` holds; the answers come from another thread, so each
  // frame also gives the network a moment.
  template <class F>
  bool until(F done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool pageStored(int page) const { return std::filesystem::exists(dir + "/page_" + std::to_string(page) + ".txt"); }
  std::string stored(int page) const {
    std::ifstream in(dir + "/page_" + std::to_string(page) + ".txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  BuildSettings saved;
};

TEST_F(DownloadTest, PageIsFetchedStoredAndTheLevelStartsThenTheNextIsPrefetched) {
  ContentStub server;
  usePort(server.port);
  screen->getLinkData(441, true, true);
  EXPECT_TRUE(Progress::isShowing);
  ASSERT_TRUE(until([&] { return screen->level() == 441; }));
  EXPECT_EQ(stored(22), server.pageBody);
  EXPECT_FALSE(Progress::isShowing);
  EXPECT_EQ(eng::Store::instance().getInt("level_dang_choi"), 441);
  // Then page 23 comes quietly.
  ASSERT_TRUE(until([&] { return pageStored(23); }));
  EXPECT_EQ(server.linkRequests, 2);
  EXPECT_EQ(dialogOf<DialogDownloadFaile>(), nullptr);
}

// The quiet fetch ahead of a page and the player's own request for it were
// two fetches of one page at once; the request joins the fetch under way and
// still shows the loading overlay until the page is there.
TEST_F(DownloadTest, APageAskedForWhileItIsFetchedQuietlyIsFetchedOnce) {
  ContentStub server;
  usePort(server.port);
  screen->pages().getLinkData1(22);
  screen->getLinkData(441, true, true);
  EXPECT_TRUE(Progress::isShowing);
  ASSERT_TRUE(until([&] { return screen->level() == 441; }));
  EXPECT_FALSE(Progress::isShowing);
  ASSERT_TRUE(until([&] { return pageStored(23); }));
  EXPECT_EQ(server.linkPages(), (std::vector<std::string>{"22", "23"}));
  EXPECT_EQ(server.pageRequests, 2);
  EXPECT_EQ(dialogOf<DialogDownloadFaile>(), nullptr);
}

// A page is read once a run: the next level of a page plays from what was
// read, with nothing asked of the server, even once its file is gone.
TEST_F(DownloadTest, TheNextLevelOfAPagePlaysFromWhatWasReadBefore) {
  ContentStub server;
  usePort(server.port);
  screen->getLinkData(441, true, true);
  ASSERT_TRUE(until([&] { return screen->level() == 441; }));
  ASSERT_TRUE(until([&] { return pageStored(23); }));
  std::filesystem::remove(dir + "/page_22.txt");
  screen->getLinkData(442, true, true);
  EXPECT_EQ(screen->level(), 442);
  EXPECT_EQ(screen->board().size(), 4);
  EXPECT_FALSE(Progress::isShowing);
  frames(10);
  EXPECT_EQ(server.linkRequests, 2);
}

TEST_F(DownloadTest, ServerDownShowsTheConnectionMessageAndTheRetryGetsThePage) {
  // Nothing listens on the port yet.
  int port = 0;
  {
    ContentStub probe;
    port = probe.port;
  }
  usePort(port);
  screen->getLinkData(441, true, true);
  EXPECT_TRUE(Progress::isShowing);
  ASSERT_TRUE(until([&] { return dialogOf<DialogDownloadFaile>() != nullptr; }));
  DialogDownloadFaile* failed = dialogOf<DialogDownloadFaile>();
  EXPECT_EQ(failed->mode, 0);
  EXPECT_EQ(failed->message, "Get data error! Please check your connection.");
  EXPECT_FALSE(Progress::isShowing);
  EXPECT_FALSE(pageStored(22));
  EXPECT_EQ(screen->level(), 440);  // the board keeps the previous level

  ContentStub server;
  usePort(server.port);
  failed->onYesClick();
  ASSERT_TRUE(until([&] { return screen->level() == 441; }));
  EXPECT_TRUE(pageStored(22));
}

// Opening a level from the selection once left a blank board under the old
// label when its page was not stored.
TEST_F(DownloadTest, ALevelPickedFromTheSelectionRunsTheDownloadFlowAndItsRetry) {
  int port = 0;
  {
    ContentStub probe;
    port = probe.port;
  }
  usePort(port);
  play_screen_calls::startLevel(461);
  EXPECT_TRUE(Progress::isShowing);
  ASSERT_TRUE(until([&] { return dialogOf<DialogDownloadFaile>() != nullptr; }));
  DialogDownloadFaile* failed = dialogOf<DialogDownloadFaile>();
  EXPECT_EQ(failed->mode, 0);
  EXPECT_FALSE(Progress::isShowing);
  EXPECT_EQ(screen->level(), 440);
  EXPECT_FALSE(screen->board().view().empty());
  EXPECT_EQ(screen->levelLabel()->getString(), "LEVEL 440");

  ContentStub server;
  usePort(server.port);
  failed->onYesClick();
  // The retry asks for the level picked, not the one after the board's.
  ASSERT_TRUE(until([&] { return screen->level() == 461; }));
  EXPECT_TRUE(pageStored(23));
  EXPECT_FALSE(pageStored(22));
  EXPECT_EQ(screen->levelLabel()->getString(), "LEVEL 461");
}

TEST_F(DownloadTest, NoAddressYetShowsTheBeingUpdatedNoticeWithoutASecondRequest) {
  ContentStub server;
  server.linkOverride = R"({"data":""})";
  usePort(server.port);
  screen->getLinkData(441, true, true);
  ASSERT_TRUE(until([&] { return dialogOf<DialogDownloadFaile>() != nullptr; }));
  EXPECT_EQ(dialogOf<DialogDownloadFaile>()->mode, 1);
  EXPECT_EQ(dialogOf<DialogDownloadFaile>()->message,
            "Data is being updated, please wait for the system to update new data.");
  EXPECT_EQ(server.pageRequests, 0);
  EXPECT_FALSE(Progress::isShowing);
}

TEST_F(DownloadTest, AnAnswerThatIsNotAPageIsNeverStored) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {{"html", "<html>busy</html>"}, {"json without a list", R"({"list": 3})"}, {"empty", ""}};
  for (const Case& c : cases) {
    ContentStub server;
    server.pageBody = c.body;
    usePort(server.port);
    screen->getLinkData(441, true, true);
    ASSERT_TRUE(until([&] { return dialogOf<DialogDownloadFaile>() != nullptr; })) << c.name;
    EXPECT_EQ(dialogOf<DialogDownloadFaile>()->mode, 0) << c.name;
    EXPECT_FALSE(pageStored(22)) << c.name;
    dialogOf<DialogDownloadFaile>()->dismiss();
  }
}

// A page stored before the check was strict, or cut short on disk, showed
// an empty board on every start, and was never fetched again.
TEST_F(DownloadTest, AStoredPageThatIsNotPlayableIsSetAsideAndFetchedAgain) {
  const std::string good = pageOf(20);
  const struct Case {
    const char* name;
    std::string stored;  // as a file inside a directory of the page's name when directory
    bool directory = false;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"empty file", ""},
      {"empty list", R"({"list":[]})"},
      {"five levels", pageOf(5)},
      {"a directory", "kept", true},
  };
  ContentStub server;
  usePort(server.port);
  int aside = 0;
  for (const Case& c : cases) {
    std::filesystem::remove(dir + "/page_23.txt");
    std::filesystem::remove(dir + "/page_22.txt");
    if (c.directory) {
      std::filesystem::create_directory(dir + "/page_22.txt");
      std::ofstream(dir + "/page_22.txt/inside") << c.stored;
    } else {
      std::ofstream(dir + "/page_22.txt") << c.stored;
    }
    screen->readData(440);
    screen->getLinkData(441, true, true);
    ASSERT_TRUE(until([&] { return screen->level() == 441; })) << c.name;
    EXPECT_EQ(stored(22), server.pageBody) << c.name;
    EXPECT_EQ(screen->board().size(), 4) << c.name;
    // Set aside whole, never deleted; each damaged copy gets a name of its own.
    const std::string asideName = dir + "/page_22.txt.broken-" + std::to_string(++aside);
    std::ifstream old(c.directory ? asideName + "/inside" : asideName);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), c.stored)
        << c.name;
    // The prefetch of page 23 ends before the next case.
    ASSERT_TRUE(until([&] { return pageStored(23); })) << c.name;
  }
  EXPECT_EQ(dialogOf<DialogDownloadFaile>(), nullptr);
}

TEST_F(DownloadTest, QuietPrefetchReplacesAStoredPageThatIsNotPlayable) {
  ContentStub server;
  usePort(server.port);
  std::ofstream(dir + "/page_23.txt") << pageOf(5);
  screen->pages().getLinkData1(23);
  ASSERT_TRUE(until([&] { return stored(23) == server.pageBody; }));
  EXPECT_TRUE(std::filesystem::exists(dir + "/page_23.txt.broken-1"));
  EXPECT_EQ(dialogOf<DialogDownloadFaile>(), nullptr);
  EXPECT_FALSE(Progress::isShowing);
}

TEST_F(DownloadTest, QuietPrefetchFailsSilently) {
  ContentStub server;
  server.linkOverride = "not json";
  usePort(server.port);
  screen->pages().getLinkData1(22);
  ASSERT_TRUE(until([&] { return server.linkRequests >= 1; }));
  frames(30);
  EXPECT_EQ(dialogOf<DialogDownloadFaile>(), nullptr);
  EXPECT_FALSE(Progress::isShowing);
  EXPECT_FALSE(pageStored(22));
}

}  // namespace
