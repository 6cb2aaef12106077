// The game's network half against a content server that misbehaves: dropped
// connections, one byte a second, 10 MB bodies, answers that are not JSON or
// not UTF-8, page addresses of another scheme or pointing at a huge file,
// status 500 and 301. The page is fetched the way the level pages do it
// (link, then page, then the page check, then the write); in every hostile
// case nothing is stored and the frames keep coming on the fake clock.
//
// The play screen's own half is PlayScreenDownload below: the headless game
// plays level 420 to its end and presses next, so level 421's page is
// fetched from the same hostile server; the download-failure dialog shows
// the right text, nothing is stored, and the script runs to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>
#include <string>
#include <thread>

#include "net/settings.h"
#include "core/level_pages.h"
#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/net/http.h"
#include "eng/platform/files.h"
#include "game_process.h"
#include "hostile_server.h"
#include "net/content_paths.h"
#include "net/data_loader.h"
#include "net/page_check.h"
#include "net/page_link.h"
#include "net/update_config.h"

namespace {

namespace fs = std::filesystem;
using reliability::HostileServer;
using Conn = HostileServer::Connection;

const char* const kLevel = ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72";
const std::string kGoodPage = core::formatPage(std::vector<std::string>(20, kLevel));
// JSON with a list, but not twenty playable levels: stored, each would show
// an empty board on every later start.
const std::string kEmptyListPage = "{\"list\":[]}";
const std::string kFiveLevelsPage = core::formatPage(std::vector<std::string>(5, kLevel));
const std::string kSizeSixPage = [] {
  std::string page = kGoodPage;
  return page.replace(page.find("\";4;"), 4, "\";6;");
}();
const std::string kBrokenDuplicatePage = kGoodPage.substr(0, kGoodPage.size() - 3) + ",{\"id\":1,\"data\":\"x\"}]}";
constexpr int kPage = 23;

// Frames on the fake clock until done or the wall-clock limit; how many and
// the longest one, so a blocked main loop shows.
struct Frames {
  int count = 0;
  double longest = 0;
};
Frames runFramesUntil(const std::function<bool()>& done, double limit = 30) {
  Frames f;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  while (!done() && std::chrono::steady_clock::now() < end) {
    const auto t0 = std::chrono::steady_clock::now();
    eng::Director::instance().mainLoop(1.0f / 60);
    f.longest = std::max(f.longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ++f.count;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return f;
}

struct Outcome {
  bool done = false;
  bool failed = false;
  bool notReady = false;
  bool stored = false;
};

std::string storedPage() { return eng::Files::instance().writablePath() + "page_" + std::to_string(kPage) + ".txt"; }

// Link, page, check, write: the steps of a level page's download.
void fetchPage(const std::shared_ptr<Outcome>& out) {
  const BuildSettings& s = buildSettings();
  const std::string link = net::contentUrl(s.fallbackHost, s.contentPort, net::pageLinkPath(kPage));
  auto fail = [out] {
    out->failed = true;
    out->done = true;
  };
  DataLoader::loadData(
      link, nullptr, fail,
      [out, fail](const char* body, int32_t length) {
        net::PageLink answer = net::parsePageLink(std::string(body, static_cast<size_t>(length)));
        if (answer.kind == net::PageLink::Kind::NoUrl) {
          out->notReady = true;
          out->done = true;
          return;
        }
        if (answer.kind != net::PageLink::Kind::Url) return fail();
        DataLoader::loadData(answer.url, nullptr, fail,
                             [out, fail](const char* page, int32_t n) {
                               const std::string text(page, static_cast<size_t>(n));
                               if (!net::isLevelPage(text) || !eng::Files::instance().writeText(storedPage(), text))
                                 return fail();
                               out->stored = true;
                               out->done = true;
                             },
                             false);
      },
      true);
}

struct Case {
  const char* name;
  HostileServer::Behaviour link;
  HostileServer::Behaviour page;  // served at /page
  HostileServer::Behaviour other;  // served at /other
  enum Expect { Stored, Failed, NotReady } expect;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Behaviours.
HostileServer::Behaviour reply(int status, const std::string& body, const std::string& headers = "") {
  return [=](const Conn& c, const std::string&) { c.send(HostileServer::answer(status, body, headers)); };
}
// The link answer naming a path of this same server.
HostileServer::Behaviour linkTo(const std::string& path) {
  return [=](const Conn& c, const std::string&) {
    c.send(HostileServer::answer(200, "{\"data\":\"" + c.base + path + "\"}"));
  };
}
HostileServer::Behaviour dropMidBody(const std::string& body) {
  return [=](const Conn& c, const std::string&) {
    c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body.substr(0, body.size() / 3));
  };
}
HostileServer::Behaviour oneByteASecond(double seconds) {
  return [=](const Conn& c, const std::string&) {
    const std::string body = kGoodPage;
    if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n")) return;
    for (size_t i = 0; i < body.size() && i < seconds; ++i)
      if (!c.send(body.substr(i, 1)) || !c.pause(1.0)) return;
  };
}
HostileServer::Behaviour tenMegabytes(bool announced) {
  return [=](const Conn& c, const std::string&) {
    const size_t total = 10u << 20;
    std::string chunk(64 * 1024, ' ');
    if (announced) {
      if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n{\"list\":[")) return;
      for (size_t sent = 0; sent < total; sent += chunk.size())
        if (!c.send(chunk)) return;
    } else {
      if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
      for (size_t sent = 0; sent < total; sent += chunk.size())
        if (!c.send(size + chunk + "\r\n")) return;
      c.send("0\r\n\r\n");
    }
  };
}
HostileServer::Behaviour headerFlood() {
  return [](const Conn& c, const std::string&) {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 2000; ++i) head += "X-Filler-" + std::to_string(i) + ": " + std::string(60, 'x') + "\r\n";
    c.send(head + "Content-Length: " + std::to_string(kGoodPage.size()) + "\r\n\r\n" + kGoodPage);
  };
}

class HostileContentServer : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    dir_ = reliability::freshDir(std::string("hostile-") + GetParam().name);
    eng::Files::instance().setWritablePath(dir_);
    const Case& c = GetParam();
    server_.on(net::kPageLinkPath, c.link);
    if (c.page) server_.on("/page", c.page);
    if (c.other) server_.on("/other", c.other);
    server_.on("/moved", linkTo("/page"));
    ASSERT_TRUE(server_.start());
    BuildSettings& s = buildSettings();
    saved_ = s;
    s.primaryHost = "localhost";
    s.fallbackHost = "127.0.0.1";
    s.contentPort = server_.port();
    DataLoader::mDomainCorrect.clear();
  }
  void TearDown() override {
    server_.stop();
    // Whatever the client still holds is dropped with the server gone.
    runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; }, 10);
    buildSettings() = saved_;
    eng::setLogQuiet(false);
  }
  std::string dir_;
  HostileServer server_;
  BuildSettings saved_;
};

TEST_P(HostileContentServer, NothingBadIsStoredAndFramesKeepComing) {
  const Case& c = GetParam();
  auto out = std::make_shared<Outcome>();
  fetchPage(out);
  Frames frames = runFramesUntil([&] { return out->done; }, 40);
  ASSERT_TRUE(out->done) << "no outcome after " << frames.count << " frames";
  EXPECT_LT(frames.longest, 0.5) << "a frame waited on the network";
  EXPECT_GT(frames.count, 0);
  switch (c.expect) {
    case Case::Stored:
      EXPECT_TRUE(out->stored);
      EXPECT_EQ(reliability::readFile(storedPage()), kGoodPage);
      break;
    case Case::Failed:
      EXPECT_TRUE(out->failed);
      EXPECT_FALSE(fs::exists(storedPage()));
      break;
    case Case::NotReady:
      EXPECT_TRUE(out->notReady);
      EXPECT_FALSE(fs::exists(storedPage()));
      break;
  }
  // No half-written temporary file is left beside it either.
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (c.expect == Case::Stored)
      EXPECT_TRUE(name == "page_" + std::to_string(kPage) + ".txt" || name.find("page_") == std::string::npos) << name;
    else
      EXPECT_EQ(name.find("page_"), std::string::npos) << name;
  }
}

const std::string kNotUtf8Page = "{\"list\":[{\"id\":1,\"data\":\"\xff\xfe;4;\"}]}";
// Nesting that once ran the JSON reader out of stack: 200,000 levels in an
// answer, and a page of about 120 KB, well inside the size a page may have.
const std::string kDeepLink = "{\"link\":" + std::string(200000, '[');
const std::string kDeepPage = "{\"list\":[{\"id\":1,\"data\":" + std::string(120000, '[');

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileContentServer,
    testing::Values(
        Case{"good", linkTo("/page"), reply(200, kGoodPage), nullptr, Case::Stored},
        Case{"link_500", reply(500, "{\"data\":\"http://127.0.0.1/page\"}"), nullptr, nullptr, Case::Failed},
        Case{"link_301", reply(301, "", "Location: /moved\r\n"), reply(200, kGoodPage), nullptr, Case::Failed},
        Case{"link_dropped_mid_body", dropMidBody("{\"data\":\"http://127.0.0.1:1/page\"}"), nullptr, nullptr,
             Case::Failed},
        Case{"link_one_byte_a_second", oneByteASecond(3), nullptr, nullptr, Case::Failed},
        Case{"link_ten_megabytes", tenMegabytes(true), nullptr, nullptr, Case::Failed},
        Case{"link_not_json", reply(200, "<html>maintenance</html>"), nullptr, nullptr, Case::Failed},
        Case{"link_not_utf8", reply(200, "{\"data\":\"http://127.0.0.1/p\xc3\x28ge\"}"), nullptr, nullptr,
             Case::Failed},
        Case{"link_file_scheme", reply(200, "{\"data\":\"file:///etc/passwd\"}"), nullptr, nullptr, Case::Failed},
        Case{"link_ftp_scheme", reply(200, "{\"data\":\"ftp://127.0.0.1/page_23.txt\"}"), nullptr, nullptr,
             Case::Failed},
        Case{"link_empty_data", reply(200, "{\"data\":\"\"}"), nullptr, nullptr, Case::NotReady},
        Case{"link_empty_body", reply(200, ""), nullptr, nullptr, Case::Failed},
        Case{"link_header_flood", headerFlood(), nullptr, nullptr, Case::Failed},
        Case{"link_deep_nesting", reply(200, kDeepLink), nullptr, nullptr, Case::Failed},
        Case{"page_huge_announced", linkTo("/page"), tenMegabytes(true), nullptr, Case::Failed},
        Case{"page_huge_chunked", linkTo("/page"), tenMegabytes(false), nullptr, Case::Failed},
        Case{"page_dropped_mid_body", linkTo("/page"), dropMidBody(kGoodPage), nullptr, Case::Failed},
        Case{"page_one_byte_a_second", linkTo("/page"), oneByteASecond(3), nullptr, Case::Failed},
        Case{"page_not_json", linkTo("/page"), reply(200, "{\"list\":[{\"id\":1,"), nullptr, Case::Failed},
        Case{"page_not_utf8", linkTo("/page"), reply(200, kNotUtf8Page), nullptr, Case::Failed},
        Case{"page_no_list", linkTo("/page"), reply(200, "{\"lists\":[]}"), nullptr, Case::Failed},
        Case{"page_deep_nesting", linkTo("/page"), reply(200, kDeepPage), nullptr, Case::Failed},
        Case{"page_empty_list", linkTo("/page"), reply(200, kEmptyListPage), nullptr, Case::Failed},
        Case{"page_five_levels", linkTo("/page"), reply(200, kFiveLevelsPage), nullptr, Case::Failed},
        Case{"page_size_six", linkTo("/page"), reply(200, kSizeSixPage), nullptr, Case::Failed},
        Case{"page_broken_duplicate", linkTo("/page"), reply(200, kBrokenDuplicatePage), nullptr, Case::Failed},
        Case{"page_500", linkTo("/page"), reply(500, kGoodPage), nullptr, Case::Failed},
        Case{"page_301", linkTo("/page"), reply(301, "", "Location: /other\r\n"), reply(200, kGoodPage),
             Case::Failed},
        Case{"page_redirect_to_file", linkTo("/page"), reply(302, "", "Location: file:///etc/passwd\r\n"), nullptr,
             Case::Failed}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });


// --- the play screen's download, in the game itself ---

const char* const kConnectionText = "Get data error! Please check your connection.";
const char* const kUpdatingText = "Data is being updated, please wait for the system to update new data.";

// Level 420 solved with the solver's moves (a 4 x 4 board), then next.
std::string sessionToLevel421(const std::string& tree) {
  std::string cmd = std::string(PEBBLEWAY_LEVELS_EXE) + " solve " + PEBBLEWAY_SOURCE_DIR + "/assets/particle/page_20.txt";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  std::string line = out.substr(out.find("id 20:"));
  line = line.substr(0, line.find('\n'));
  std::istringstream words(line.substr(line.find("moves:") + 6));
  auto centre = [](int cell) { return std::pair<double, double>{540 + (cell % 4 - 1.5) * 245, 822 + (1.5 - cell / 4) * 245}; };
  std::string s = "wait 2\n";
  std::string verb, arg;
  while (words >> verb >> arg) {
    char buf[96];
    auto [x1, y1] = centre(std::stoi(arg.substr(0, arg.find('>'))));
    auto [x2, y2] = centre(std::stoi(arg.substr(arg.find('>') + 1)));
    std::snprintf(buf, sizeof buf, "wait 0.3\ndrag %.1f %.1f %.1f %.1f 0.3\n", x1, y1, x2, y2);
    s += buf;
  }
  return s + "wait 11\ntap 720 697.5\nwait 5\ntree " + tree + "\n";
}

struct GameCase {
  Case server;
  const char* shows;  // the dialog's text, or the level label of a stored page
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.server.name; }

class PlayScreenDownload : public testing::TestWithParam<GameCase> {};

TEST_P(PlayScreenDownload, FailureDialogOnHostileServer) {
  const GameCase& c = GetParam();
  const std::string assets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";
  if (!fs::is_directory(assets + "/datar")) GTEST_SKIP() << "the build has not made " << assets;
  HostileServer server;
  server.on(net::kPageLinkPath, c.server.link);
  if (c.server.page) server.on("/page", c.server.page);
  if (c.server.other) server.on("/other", c.server.other);
  ASSERT_TRUE(server.start());
  const std::string dir = reliability::freshDir(std::string("game-") + c.server.name);
  const std::string tree = dir + "/tree.json";
  reliability::writeFile(dir + "/session.txt", sessionToLevel421(tree));
  reliability::GameRun run = reliability::runGame(
      {"--headless", "--size", "216x384", "--assets", assets, "--writable", dir + "/writable", "--store-set",
       "key_policy_x=true", "--store-set", "level_max=420", "--primary-host", "127.0.0.1", "--fallback-host",
       "127.0.0.1", "--content-port", std::to_string(server.port()), "--script", dir + "/session.txt"},
      dir, 180);
  server.stop();
  // The script ran to its end: the frames kept coming while the server misbehaved.
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<std::string> texts = reliability::labelTexts(reliability::readFile(tree));
  EXPECT_NE(std::find(texts.begin(), texts.end(), c.shows), texts.end()) << c.shows << "\n" << run.output;
  const std::string stored = dir + "/writable/page_21.txt";
  if (c.server.expect == Case::Stored)
    EXPECT_EQ(reliability::readFile(stored), kGoodPage);
  else
    EXPECT_FALSE(fs::exists(stored));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayScreenDownload,
    testing::Values(
        GameCase{{"good", linkTo("/page"), reply(200, kGoodPage), nullptr, Case::Stored}, "LEVEL 421"},
        GameCase{{"link_500", reply(500, "{}"), nullptr, nullptr, Case::Failed}, kConnectionText},
        GameCase{{"link_not_json", reply(200, "<html>maintenance</html>"), nullptr, nullptr, Case::Failed},
                 kConnectionText},
        GameCase{{"link_empty_data", reply(200, "{\"data\":\"\"}"), nullptr, nullptr, Case::NotReady}, kUpdatingText},
        GameCase{{"link_file_scheme", reply(200, "{\"data\":\"file:///etc/passwd\"}"), nullptr, nullptr, Case::Failed},
                 kConnectionText},
        // The fake clock outruns the dribble: the script ends while the
        // request still waits, on level 420 as it was.
        GameCase{{"link_one_byte_a_second", oneByteASecond(3), nullptr, nullptr, Case::Failed}, "LEVEL 420"},
        GameCase{{"page_dropped_mid_body", linkTo("/page"), dropMidBody(kGoodPage), nullptr, Case::Failed},
                 kConnectionText},
        GameCase{{"page_huge_chunked", linkTo("/page"), tenMegabytes(false), nullptr, Case::Failed}, kConnectionText},
        GameCase{{"page_not_utf8", linkTo("/page"), reply(200, kNotUtf8Page), nullptr, Case::Failed}, kConnectionText},
        GameCase{{"link_deep_nesting", reply(200, kDeepLink), nullptr, nullptr, Case::Failed}, kConnectionText},
        GameCase{{"page_deep_nesting", linkTo("/page"), reply(200, kDeepPage), nullptr, Case::Failed},
                 kConnectionText},
        GameCase{{"page_five_levels", linkTo("/page"), reply(200, kFiveLevelsPage), nullptr, Case::Failed},
                 kConnectionText},
        GameCase{{"page_301", linkTo("/page"), reply(301, "", "Location: /other\r\n"), reply(200, kGoodPage),
                  Case::Failed},
                 kConnectionText}),
    [](const testing::TestParamInfo<GameCase>& info) { return std::string(info.param.server.name); });

// The update check goes out at every start, before any level is played: a
// hostile answer to it is ignored with a log line, and the game plays on.
TEST(UpdateCheckAnswer, NestedTooDeepIsIgnoredAndTheGameRunsOn) {
  const std::string assets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";
  if (!fs::is_directory(assets + "/datar")) GTEST_SKIP() << "the build has not made " << assets;
  HostileServer server;
  std::atomic<int> asked{0};
  server.on(net::kUpdateCheckPath, [&](const Conn& c, const std::string&) {
    ++asked;
    c.send(HostileServer::answer(200, kDeepLink));
  });
  ASSERT_TRUE(server.start());
  const std::string dir = reliability::freshDir("game-update-deep-nesting");
  const std::string tree = dir + "/tree.json";
  reliability::writeFile(dir + "/session.txt", "wait 3\ntree " + tree + "\n");
  // A stored answer of a newer version opens the release gate on the fake clock.
  reliability::GameRun run = reliability::runGame(
      {"--headless", "--size", "216x384", "--assets", assets, "--writable", dir + "/writable", "--store-set",
       "key_policy_x=true", "--store-set", "key_max_ver_fb_=999", "--primary-host", "127.0.0.1", "--fallback-host",
       "127.0.0.1", "--content-port", std::to_string(server.port()), "--script", dir + "/session.txt"},
      dir, 120);
  server.stop();
  EXPECT_GT(asked.load(), 0) << run.output;
  ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Update check answer is not JSON (nested deeper than 64 levels"), std::string::npos)
      << run.output;
  EXPECT_TRUE(fs::exists(tree)) << "the script ran to its end";
}

}  // namespace
