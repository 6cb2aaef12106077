// The page store against a content server on loopback: where a stored page
// lives, the verdict on a stored page and what is set aside, one fetch for
// a page however many ask, and a page's entries read once a run.
#include "net/page_store.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "eng/base/log.h"
#include "eng/net/http.h"
#include "eng/platform/files.h"
#include "loopback_content.h"
#include "net/settings.h"
#include "pump.h"
#include "scratch.h"
#include "shared/content_stub.h"

namespace {

using Reason = net::PageFetchResult::Reason;

// Tests run against the one process-wide store, while the folder and the loopback settings are
// made anew for each test. Whatever the store remembers of a page can outlive a test, so the tests
// write or remove files to make it look again.
class PageStoreTest : public ::testing::Test {
 protected:
  // Lines of both logs, the engine's and the core's, end up in one list, which logged() searches.
  // The engine's earlier sink is kept so that TearDown can put it back.
  void SetUp() override {
    previousSink_ = eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    eng::setLogQuiet(true);
    core::setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    // Both sinks hold a pointer to this fixture, so they must be gone before it is destroyed; a
    // later log line would otherwise write into a dead list.
    core::setLogSink({});
    eng::setLogSink(previousSink_);
    eng::setLogQuiet(false);
  }

  // Asks for page 22 from the server on `port` and runs frames until it is
  // told, and a few more for any second report.
  std::shared_ptr<std::vector<net::PageFetchResult>> fetch(int port) {
    // The port has to be set before the store is asked, since each test's server listens on its
    // own.
    buildSettings().contentPort = port;
    // Shared with the callback, so a report that comes after the test has given up still has a
    // live list to go into.
    auto reports = std::make_shared<std::vector<net::PageFetchResult>>();
    store.fetch(22, [reports](const net::PageFetchResult& r) { reports->push_back(r); });
    return reports;
  }
  // Three waits in a row: until the test has its report, until no HTTP request is in flight, then
  // five more frames. A page reported twice would show up in that time, which is what lets a test
  // check for exactly one report.
  void settle(const std::function<bool()>& told) {
    EXPECT_TRUE(net_test::runFramesUntil(told)) << "never told";
    net_test::runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
    for (int i = 0; i < 5; ++i) eng::Director::instance().mainLoop(1.0f / 60);
  }

  // A set, because a directory is listed in no fixed order. Every name counts, so a leftover
  // partial file fails a comparison too.
  std::set<std::string> filesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  bool logged(const std::string& part) const {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Entry `id` of the fixture page `page`, as the store hands it out.
  static std::string fixtureRecord(int page, int id) {
    // Ids start at 1 and the entries at 0: id 20 is entries.at(19). An id past the end throws
    // instead of reading outside the list.
    std::vector<core::PageEntry> entries;
    EXPECT_TRUE(core::readPageEntries(net_test::fixturePage(page), entries));
    return entries.at(static_cast<size_t>(id - 1)).data;
  }

  // Must stay above content, which is built from its path and so has to be made after it and
  // destroyed before it.
  net_test::TempDir dir{"page_store"};
  net_test::LoopbackContent content{dir.path()};
  net::PageStore& store = net::PageStore::instance();
  std::vector<std::string> lines;

 private:
  eng::LogSink previousSink_;
};

TEST_F(PageStoreTest, AStoredPageLivesInTheWritableFolderUnderItsOwnName) {
  EXPECT_EQ(std::filesystem::path(store.pathOf(22)), std::filesystem::path(dir / "page_22.txt"));
  EXPECT_EQ(core::storedPageOfName(std::filesystem::path(store.pathOf(22)).filename().string()), 22);
  EXPECT_FALSE(store.hasFile(22));
  // Not a page at all, which shows that hasFile() and storedPages() go by the name and leave the
  // contents to playable().
  ASSERT_TRUE(net_test::writeFile(dir / "page_22.txt", "anything"));
  // Neither a page set aside nor the database may be listed by storedPages(), so only 22 is
  // expected below.
  ASSERT_TRUE(net_test::writeFile(dir / "page_23.txt.broken-1", "set aside"));
  ASSERT_TRUE(net_test::writeFile(dir / "store.db", ""));
  EXPECT_TRUE(store.hasFile(22)) << "a file is there, whatever it holds";
  EXPECT_EQ(store.storedPages(), std::vector<int>{22});
  EXPECT_TRUE(store.playable(0));
  EXPECT_TRUE(store.playable(core::kPackagedPages - 1)) << "packaged pages are always at hand";
}

TEST_F(PageStoreTest, AStoredPageIsKeptUntilItChangesIntoOneThatIsNotPlayable) {
  const std::string path = store.pathOf(21);
  // Twenty copies of one record, a full page's worth; a page with fewer levels is not playable.
  const std::string full = core::formatPage(std::vector<std::string>(
      20, ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72"));
  EXPECT_FALSE(store.storedPlayable(21)) << "no page there";
  EXPECT_FALSE(store.playable(21));
  ASSERT_TRUE(net_test::writeFile(path, full));
  EXPECT_TRUE(store.storedPlayable(21));
  EXPECT_TRUE(store.storedPlayable(21)) << "unchanged, still kept";
  // Cut short after it was found playable: checked again and set aside.
  ASSERT_TRUE(net_test::writeFile(path, full.substr(0, full.size() / 2)));
  // The verdict given a moment ago must not be reused: the file has changed, and asking is what
  // moves it aside.
  EXPECT_FALSE(store.playable(21));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(net_test::readFile(path + ".broken-1"), full.substr(0, full.size() / 2)) << "nothing of it is lost";
  EXPECT_TRUE(logged("moved aside as"));
  // A good page stored again in its place is kept again.
  ASSERT_TRUE(net_test::writeFile(path, full));
  EXPECT_TRUE(store.storedPlayable(21));
}

TEST_F(PageStoreTest, TwoRequestsForAPageInFlightMakeOneFetchAndBothAreTold) {
  test_server::ContentStub server(net_test::fixturePage(22));
  std::vector<std::string> told;
  buildSettings().contentPort = server.port;
  auto tell = [&](std::string who) {
    // Each report is noted with the name of its asker, so the list shows both who was told and in
    // which order.
    return [&told, who](const net::PageFetchResult& r) { told.push_back(who + " " + net::reasonName(r.reason)); };
  };
  store.fetch(22, tell("quiet"));
  EXPECT_TRUE(store.fetching(22));
  store.fetch(22, tell("shown"));
  // Neither call may report before it returns, not even the second, which joins a fetch already
  // under way. Callers can rely on their own code after fetch() running first.
  EXPECT_TRUE(told.empty()) << "told from inside fetch()";
  settle([&] { return told.size() == 2; });
  EXPECT_EQ(told, (std::vector<std::string>{"quiet stored", "shown stored"})) << "in the order they asked";
  // One link request and one page request for two askers: the second was added to the first fetch.
  EXPECT_EQ(server.linkPages(), std::vector<std::string>{"22"});
  EXPECT_EQ(server.pageRequests, 1);
  EXPECT_FALSE(store.fetching(22));
  EXPECT_EQ(net_test::readFile(store.pathOf(22)), server.pageBody);
  EXPECT_EQ(filesInDir(), std::set<std::string>{"page_22.txt"});

  // Once it has ended, a request is a fetch of its own.
  store.fetch(22, [&](const net::PageFetchResult&) { told.push_back("again"); });
  settle([&] { return told.size() == 3; });
  // The page is already on disk, yet fetch() asks the server again; skipping a stored page is left
  // to the caller.
  EXPECT_EQ(server.linkRequests, 2);
}

TEST_F(PageStoreTest, AnAnswerThatIsNotAPageIsNotStoredAndSaysWhyInTheLog) {
  const std::string good = net_test::fixturePage(22);
  // The garbage row gives its length, 16, because it holds NUL bytes; without it the string would
  // end after the first 8.
  const struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"cut short", good.substr(0, good.size() * 2 / 3)},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"an error page", "<html><body>502 Bad Gateway</body></html>"},
  };
  for (const Case& c : cases) {
    // Emptied for every case, or the line logged for an earlier one would satisfy this one.
    lines.clear();
    test_server::ContentStub server(c.body);
    auto reports = fetch(server.port);
    settle([&] { return !reports->empty(); });
    ASSERT_EQ(reports->size(), 1u) << c.name;
    EXPECT_EQ(reports->front().reason, Reason::NotLevelPage) << c.name;
    EXPECT_TRUE(logged("nothing stored")) << c.name;
    EXPECT_TRUE(filesInDir().empty()) << c.name;
    EXPECT_FALSE(store.playable(22)) << c.name;
    // A page holds 20 levels, so page 22 starts at 21 * 20 + 1 = 441: 421 is the first level of
    // page 21, and 20 more leads here.
    EXPECT_EQ(store.levelRecord(421 + 20), "") << c.name;
  }
}

TEST_F(PageStoreTest, APageDamagedOnDiskIsSetAsideAndFetchedAgain) {
  test_server::ContentStub server(net_test::fixturePage(22));
  auto first = fetch(server.port);
  settle([&] { return !first->empty(); });
  ASSERT_TRUE(first->front().stored);
  EXPECT_EQ(store.levelRecord(441), fixtureRecord(22, 1));

  // A sound beginning followed by bytes that are not valid UTF-8, so a look at the start of the
  // file alone would not notice.
  const std::string damaged = server.pageBody.substr(0, 200) + "\xff\xfe garbage";
  ASSERT_TRUE(net_test::writeFile(store.pathOf(22), damaged));
  EXPECT_FALSE(store.playable(22)) << "changed on disk: checked again";
  EXPECT_FALSE(store.hasFile(22));
  EXPECT_EQ(net_test::readFile(store.pathOf(22) + ".broken-1"), damaged);

  auto again = fetch(server.port);
  settle([&] { return !again->empty(); });
  ASSERT_TRUE(again->front().stored);
  EXPECT_TRUE(store.playable(22));
  EXPECT_EQ(store.levelRecord(442), fixtureRecord(22, 2));
  // One for each fetch; finding the damage did not start a fetch by itself.
  EXPECT_EQ(server.linkRequests, 2);
}

// A page is read from its file once a run: its later levels play from what
// was read, even once the file is gone, until the file changes.
TEST_F(PageStoreTest, AFetchedOrReadPageIsNotReadAgainForItsOtherLevels) {
  test_server::ContentStub server(net_test::fixturePage(22));
  auto fetched = fetch(server.port);
  settle([&] { return !fetched->empty(); });
  ASSERT_TRUE(fetched->front().stored);
  // With the file gone, any record handed out below can only come from memory.
  ASSERT_TRUE(std::filesystem::remove(store.pathOf(22)));
  EXPECT_TRUE(store.playable(22)) << "checked as it arrived, never read back";
  EXPECT_EQ(store.levelRecord(441), fixtureRecord(22, 1));
  // The last level of page 22, id 20; level 461 is already id 1 of page 23.
  EXPECT_EQ(store.levelRecord(460), fixtureRecord(22, 20));
  // Here the two checks part: playable() is content with what was read, storedPlayable() wants the
  // file itself.
  EXPECT_FALSE(store.storedPlayable(22)) << "a fetch ahead brings the file back";

  ASSERT_TRUE(net_test::writeFile(store.pathOf(23), net_test::fixturePage(23)));
  EXPECT_TRUE(store.playable(23));
  ASSERT_TRUE(std::filesystem::remove(store.pathOf(23)));
  EXPECT_EQ(store.levelRecord(461), fixtureRecord(23, 1));
  EXPECT_EQ(store.levelRecord(462), fixtureRecord(23, 2));
  // A page stored in its place is read again.
  ASSERT_TRUE(net_test::writeFile(store.pathOf(23), net_test::fixturePage(24)));
  // Level 463 is id 3 of page 23, and the expected text is page 24's, which only a fresh read can
  // give.
  EXPECT_EQ(store.levelRecord(463), fixtureRecord(24, 3));
  EXPECT_TRUE(store.playable(23));
  // Page 23 was written by the test and read from disk, so the server saw just the fetch of page
  // 22.
  EXPECT_EQ(server.linkRequests, 1);
}

TEST_F(PageStoreTest, AMissingPageOrEntryGivesNoRecordAndALogLine) {
  EXPECT_EQ(store.levelRecord(0), "");
  EXPECT_TRUE(logged("levels start at 1"));
  lines.clear();
  EXPECT_EQ(store.levelRecord(441), "");
  EXPECT_TRUE(logged("page_22.txt is missing"));
  // Levels 441 and 442 exist, 443 does not. levelRecord() takes a short page as it is; only
  // playable() insists on a full one.
  ASSERT_TRUE(net_test::writeFile(store.pathOf(22), core::formatPage({";4;1", ";4;2"})));
  EXPECT_EQ(store.levelRecord(442), ";4;2") << "read for its entries, as it stands";
  lines.clear();
  EXPECT_EQ(store.levelRecord(443), "");
  EXPECT_TRUE(logged("no entry with id 3"));
  EXPECT_FALSE(store.playable(22)) << "two of twenty levels";
  // The playable() call above did this. It has to come last, since the records are read from the
  // same file.
  EXPECT_TRUE(std::filesystem::exists(store.pathOf(22) + ".broken-1"));
}

}  // namespace
