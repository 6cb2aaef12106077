// One page fetch against a content server on loopback: the address request,
// the page download, the strict check and the store, and the one report.
#include "net/page_fetch.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "eng/platform/files.h"
#include "loopback.h"
#include "loopback_content.h"
#include "pump.h"
#include "scratch.h"
#include "shared/content_stub.h"

namespace {

using Reason = net::PageFetchResult::Reason;

// A stub serving the playable fixture page unless a test says otherwise.
struct ContentStub : test_server::ContentStub {
  // Page 22 is the number fetch() asks for, so with nothing overridden the stub's body is the
  // right page for the request.
  ContentStub() : test_server::ContentStub(net_test::fixturePage(22)) {}
};

// Each test sets up a stub server, calls fetch() with its port, then checks the one report and
// what was left in the folder. Failures are told apart by the report's reason, and the folder
// check shows that a failed fetch left nothing behind.
class PageFetchTest : public ::testing::Test {
 protected:

  // Fetches page 22 from the server on `port` and waits for the report and
  // for any second one a few frames after.
  std::vector<net::PageFetchResult> fetch(int port) {
    // The callback holds its own reference to the list, so a report that came after this function
    // had returned would still write to live memory.
    auto reports = std::make_shared<std::vector<net::PageFetchResult>>();
    net::PageFetch::start(22, {"127.0.0.1", port, page22()},
                          [reports](const net::PageFetchResult& r) { reports->push_back(r); });
    EXPECT_TRUE(reports->empty()) << "reported from inside start()";
    // ASSERT macros need a function returning void, so a missing report is only noted here and an
    // empty list goes back. Callers therefore assert a size of 1 before they read reports[0].
    EXPECT_TRUE(net_test::runFramesUntil([&] { return !reports->empty(); })) << "never reported";
    // The first report alone would not show a duplicate. Frames run on until no request is in
    // flight, and then five more, so that a late second report lands in the list and fails the
    // caller's size check.
    net_test::runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
    for (int i = 0; i < 5; ++i) eng::Director::instance().mainLoop(1.0f / 60);
    // Closes the client's kept-alive connections, so the server of a case
    // stops at once.
    eng::HttpClient::instance().shutdown();
    return *reports;
  }

  // Looks only at the top level and takes folders as well as files, so a folder named page_22.txt
  // counts as one name and its contents are not listed.
  std::set<std::string> filesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::string page22() const { return dir / "page_22.txt"; }

  // Must be declared before content, which is built from its path. Members are destroyed in
  // reverse order, so the client is drained and the settings are put back while the folder still
  // exists.
  net_test::TempDir dir{"page_fetch"};
  net_test::LoopbackContent content{dir.path()};
};

TEST_F(PageFetchTest, APlayablePageIsStoredUnderItsOwnNameAndReportedOnce) {
  ContentStub server;
  std::vector<net::PageFetchResult> reports = fetch(server.port);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].page, 22);
  EXPECT_TRUE(reports[0].stored);
  EXPECT_EQ(reports[0].reason, Reason::Stored);
  // One entry means the address was asked for once, and with the page number in plain decimal.
  EXPECT_EQ(server.linkPages(), std::vector<std::string>{"22"});
  EXPECT_EQ(server.pageRequests, 1);
  EXPECT_EQ(net_test::readFile(page22()), server.pageBody);
  // No temporary, copy or second name is left beside it.
  EXPECT_EQ(filesInDir(), std::set<std::string>{"page_22.txt"});
}

TEST_F(PageFetchTest, AnAddressAnswerWithoutAUsableAddressFetchesNothing) {
  const struct Case {
    const char* name;
    std::string link;
    // A JSON object without a non-empty string under data gives NotReady. Text that does not
    // parse, or parses to something other than an object, gives LinkNotJson. An address is there
    // but refused for its file scheme in the LinkBadUrl case.
    Reason reason;
  } cases[] = {
      {"data empty", R"({"data":""})", Reason::NotReady},
      {"data missing", R"({"other":"http://127.0.0.1/pages/page_22.txt"})", Reason::NotReady},
      {"data not a string", R"({"data":22})", Reason::NotReady},
      {"not JSON", "<html>busy</html>", Reason::LinkNotJson},
      {"JSON but no object", R"(["http://127.0.0.1/pages/page_22.txt"])", Reason::LinkNotJson},
      {"a local file", R"({"data":"file:///etc/passwd"})", Reason::LinkBadUrl},
  };
  for (const Case& c : cases) {
    ContentStub server;
    server.linkOverride = c.link;
    std::vector<net::PageFetchResult> reports = fetch(server.port);
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_FALSE(reports[0].stored) << c.name;
    EXPECT_EQ(reports[0].reason, c.reason) << c.name << ": " << net::reasonName(reports[0].reason);
    EXPECT_EQ(server.pageRequests, 0) << c.name;
    EXPECT_TRUE(filesInDir().empty()) << c.name;
  }
}

TEST_F(PageFetchTest, APageThatIsNotPlayableIsNotStoredAndTheReportSaysWhy) {
  const std::string good = net_test::fixturePage(22);
  // Cuts the page just before its sixth record. The next line drops the comma left after the fifth
  // and closes the list again, so the text is still JSON and fails for its level count, not for
  // its syntax.
  std::string fiveLevels = good.substr(0, good.find("{\"id\":6"));
  fiveLevels = fiveLevels.substr(0, fiveLevels.rfind(',')) + "\n]}";
  std::string badRecord = good;
  // Swaps the first such field for one of the same length that is no number. The first match lies
  // in the first record, hence the expected "id 1:".
  badRecord.replace(badRecord.find(";4;"), 3, ";x;");
  // The zero byte case gives its length, 1 + 4 = 5, because a string built from the bare literal
  // would end at the zero and leave the good page unchanged. The UTF-8 case puts its two bad bytes
  // before the closing brackets.
  const struct Case {
    const char* name;
    std::string body;
    const char* why;  // part of the report's detail
  } cases[] = {
      {"html", "<html>busy</html>", "not JSON"},
      {"no list", R"({"list":3})", "no \"list\" array"},
      {"five levels", fiveLevels, "5 of its 20 levels"},
      {"a record that is not a level", badRecord, "id 1:"},
      {"junk after a zero byte", good + std::string("\0junk", 5), "zero byte"},
      {"bytes that are not UTF-8", good.substr(0, good.size() - 2) + "\xff\xfe]}", "UTF-8"},
  };
  for (const Case& c : cases) {
    ContentStub server;
    server.pageBody = c.body;
    std::vector<net::PageFetchResult> reports = fetch(server.port);
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_FALSE(reports[0].stored) << c.name;
    EXPECT_EQ(reports[0].reason, Reason::NotLevelPage) << c.name << ": " << net::reasonName(reports[0].reason);
    EXPECT_NE(reports[0].detail.find(c.why), std::string::npos) << c.name << ": " << reports[0].detail;
    // The page was downloaded once: a body that fails the check is not asked for again.
    EXPECT_EQ(server.pageRequests, 1) << c.name;
    EXPECT_TRUE(filesInDir().empty()) << c.name;
  }
}

TEST_F(PageFetchTest, NoAnswerIsAFailureOfTheRequestThatGotNone) {
  // A server that answered the address request is gone by the page request.
  int gone = 0;
  {
    // Lives only to learn a port number. Once its block ends nothing listens there, so a
    // connection to that port gets no answer.
    ContentStub probe;
    gone = probe.port;
  }
  {
    std::vector<net::PageFetchResult> reports = fetch(gone);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].stored);
    EXPECT_EQ(reports[0].reason, Reason::LinkFailed) << net::reasonName(reports[0].reason);
  }
  {
    ContentStub server;
    // The live stub answers the address request but points at the dead port, so the first request
    // succeeds and only the second fails.
    server.linkOverride = R"({"data":"http://127.0.0.1:)" + std::to_string(gone) + R"(/pages/page_22.txt"})";
    std::vector<net::PageFetchResult> reports = fetch(server.port);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].reason, Reason::DownloadFailed) << net::reasonName(reports[0].reason);
  }
  {
    // An empty body is no page either, and no answer to store.
    ContentStub server;
    // Unlike the unplayable bodies above, an empty one counts as a failed download and never
    // reaches the level check.
    server.pageBody = "";
    std::vector<net::PageFetchResult> reports = fetch(server.port);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].reason, Reason::DownloadFailed) << net::reasonName(reports[0].reason);
  }
  EXPECT_TRUE(filesInDir().empty());
}

// A busy or stopping content server answers 503 with a JSON body: that is a
// failed request the player may retry (the failure dialog), never "the
// server has no such page yet", whichever of the two requests gets it.
TEST_F(PageFetchTest, A503IsAFailureToRetryNeverNoPage) {
  for (const bool atLink : {true, false}) {
    httplib::Server busy;
    // The handlers capture this by reference and are registered before the port is known. They
    // read it only while serving, after bind_to_any_port has set it.
    int port = 0;
    busy.Get("/MiniGame/quarryservice/getpebbleway", [&](const httplib::Request&, httplib::Response& res) {
      if (atLink) {
        res.status = 503;
        res.set_header("Retry-After", "2");
        res.set_content(R"({"error":"page not ready"})", "application/json");
        return;
      }
      res.set_content(R"({"data":"http://127.0.0.1:)" + std::to_string(port) + R"(/pages/page_22.txt"})",
                      "application/json");
    });
    busy.Get("/pages/page_22.txt", [](const httplib::Request&, httplib::Response& res) {
      res.status = 503;
      res.set_header("Retry-After", "2");
      res.set_content(R"({"error":"page not ready"})", "application/json");
    });
    // One request per connection, so no server thread sits waiting on an idle kept-alive
    // connection when stop() is called.
    busy.set_keep_alive_max_count(1);
    port = busy.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop(), so it needs a thread of its own.
    std::thread serving([&] { busy.listen_after_bind(); });
    while (!busy.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<net::PageFetchResult> reports = fetch(port);
    // Stop and join come before the ASSERT below, which returns from the test when it fails.
    // Destroying a thread that is still joinable would end the whole test program.
    busy.stop();
    serving.join();
    ASSERT_EQ(reports.size(), 1u) << atLink;
    EXPECT_FALSE(reports[0].stored);
    EXPECT_EQ(reports[0].reason, atLink ? Reason::LinkFailed : Reason::DownloadFailed)
        << net::reasonName(reports[0].reason);
  }
  EXPECT_TRUE(filesInDir().empty());
}

TEST_F(PageFetchTest, APageThatCannotBeWrittenIsReportedAndWhatIsInItsPlaceIsKept) {
  // A folder with a file in it stands at the page's own path, so the download and the check
  // succeed and only the final write can fail.
  std::filesystem::create_directory(page22());
  ASSERT_TRUE(net_test::writeFile(page22() + "/inside", "kept"));
  ContentStub server;
  std::vector<net::PageFetchResult> reports = fetch(server.port);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].stored);
  EXPECT_EQ(reports[0].reason, Reason::StoreFailed) << net::reasonName(reports[0].reason);
  EXPECT_EQ(net_test::readFile(page22() + "/inside"), "kept");
  // The one name is the folder made above, so the failed store left no temporary file beside it.
  EXPECT_EQ(filesInDir(), std::set<std::string>{"page_22.txt"});
}

}  // namespace
