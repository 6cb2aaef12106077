// The game's side of the content server, end to end on loopback: the text
// loader makes the requests exactly as the game does and the answers go
// through the game's own parsers. The same cases run against the embedded
// server and against nginx with the shipped endpoints.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "backends.h"
#include "eng/base/log.h"
#include "loopback.h"
#include "net/settings.h"
#include "net/content_paths.h"
#include "net/data_loader.h"
#include "net/page_check.h"
#include "net/page_link.h"
#include "net/update_config.h"
#include "pump.h"
#include "scratch.h"

namespace {

using namespace net_test;

// Served as it stands; one test compares the answer with this text byte for byte, so spacing and
// key order matter.
const char* const kConfig =
    R"({"link":"https://store.example/app","text":"New levels!","img":"","linkpr":"","imgpr":"","setting":"3-5-2"})";

// What one fetch reported. starts is a count, so that a start callback repeated for the retry
// would show.
struct Result {
  bool done = false;
  bool ok = false;
  int starts = 0;
  std::string body;
};

using BackendFactory = std::unique_ptr<Backend> (*)();

class ContentClient : public ::testing::TestWithParam<BackendFactory> {
 protected:
  void SetUp() override {
    backend = GetParam()();
    if (backend->name() == "nginx" && findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
    std::filesystem::create_directories(pages);
    // Pages 21 and 22 are good, 31 is an error page under a page's name, and 23 is left out on
    // purpose: the tests rely on all three kinds.
    for (int p : {21, 22}) writeFile(pages + "/page_" + std::to_string(p) + ".txt", fixturePage(p));
    writeFile(pages + "/page_31.txt", "<html><body>502 Bad Gateway</body></html>");
    writeFile(dir / "config.json", kConfig);
    std::string why;
    ASSERT_TRUE(backend->start(pages, dir / "config.json", why)) << why;
    saved = buildSettings();
    // Two names for the same loopback machine, so that a switch of host can be told from the name
    // while one server answers both.
    buildSettings().primaryHost = "127.0.0.1";
    buildSettings().fallbackHost = "localhost";
    buildSettings().contentPort = backend->port();
    // The remembered host is static and outlives a test, so it is cleared before and after each
    // one.
    DataLoader::mDomainCorrect.clear();
    previousSink = eng::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    if (!backend) return;
    // Requests still under way are run to their end first, while the server, the settings and the
    // log sink they may use are still in place. The sink holds this fixture and must be replaced
    // before it goes.
    runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
    eng::HttpClient::instance().shutdown();
    eng::setLogSink(previousSink);
    buildSettings() = saved;
    DataLoader::mDomainCorrect.clear();
  }

  // One GET through the text loader, run to its end.
  Result fetch(const std::string& url, bool fallback) {
    // Shared with the callbacks, so an answer that comes after the wait was given up still has
    // somewhere to write.
    auto r = std::make_shared<Result>();
    DataLoader::loadData(
        url, [r] { ++r->starts; },
        [r] {
          r->done = true;
          r->ok = false;
        },
        [r](const char* body, int32_t length) {
          r->done = true;
          r->ok = true;
          r->body.assign(body, static_cast<size_t>(length));
        },
        fallback);
    // A wait that runs out is recorded here, and the result goes back with done and ok still
    // false.
    EXPECT_TRUE(runFramesUntil([r] { return r->done; }, 30)) << url;
    return *r;
  }
  // The page-link request as the game sends it: on the fallback host, with
  // host switch.
  Result pageLink(int page) {
    // The settings are read at each call, so a test may change a host or the port after SetUp.
    const BuildSettings& s = buildSettings();
    return fetch(net::contentUrl(s.fallbackHost, s.contentPort, net::pageLinkPath(page)), true);
  }
  // Starts on the primary host, unlike pageLink; the two together cover both directions of the
  // switch.
  Result updateCheck() {
    const BuildSettings& s = buildSettings();
    return fetch(net::contentUrl(s.primaryHost, s.contentPort,
                                 net::updateCheckPath(net::kUpdatePlatform, "en", s.gameId, net::kGameVersion)),
                 true);
  }
  // Waits up to about a second (200 times 5 ms) for the log to reach the wanted length, then
  // returns the real count. Callers compare for equality, so too few and too many both fail.
  size_t requestsSeen(size_t atLeast) {
    for (int i = 0; i < 200 && backend->requestLog().size() < atLeast; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return backend->requestLog().size();
  }

  TempDir dir{"client"};
  std::string pages = dir / "pages";
  std::unique_ptr<Backend> backend;
  BuildSettings saved;
  std::vector<std::string> log;
  eng::LogSink previousSink;
};

TEST_P(ContentClient, PageComesInTwoRequests) {
  const Result link = pageLink(21);
  ASSERT_TRUE(link.ok);
  const net::PageLink parsed = net::parsePageLink(link.body);
  ASSERT_EQ(parsed.kind, net::PageLink::Kind::Url) << link.body;
  // On the name the game asked by.
  EXPECT_EQ(parsed.url, net::contentUrl(buildSettings().fallbackHost, backend->port(), "/pages/page_21.txt"));

  // The address from the answer is fetched without host switch, which leaves the remembered host
  // as the link request set it.
  const Result page = fetch(parsed.url, false);
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(page.body, fixturePage(21)) << "byte for byte";
  EXPECT_TRUE(net::isLevelPage(page.body));
  EXPECT_EQ(requestsSeen(2), 2u);
  EXPECT_EQ(DataLoader::mDomainCorrect, "localhost") << "the link request started on the fallback host";
}

TEST_P(ContentClient, MissingPageIsNotReadyAndNeedsNoSecondRequest) {
  const Result link = pageLink(23);
  ASSERT_TRUE(link.ok);
  // The transfer succeeds and the body carries the news that there is no page, so the client sees
  // no failure and tries no other host.
  EXPECT_EQ(net::parsePageLink(link.body).kind, net::PageLink::Kind::NoUrl) << link.body;
  EXPECT_EQ(requestsSeen(1), 1u);
}

TEST_P(ContentClient, PageThatIsNotAPageIsRefused) {
  const Result link = pageLink(31);
  const net::PageLink parsed = net::parsePageLink(link.body);
  // A link is given although the file holds HTML, so the client has to judge the content itself.
  ASSERT_EQ(parsed.kind, net::PageLink::Kind::Url);
  const Result page = fetch(parsed.url, false);
  ASSERT_TRUE(page.ok) << "the transfer itself works";
  EXPECT_FALSE(net::isLevelPage(page.body));
  EXPECT_FALSE(log.empty()) << "and says why";
}

TEST_P(ContentClient, UpdateCheckGivesTheConfiguration) {
  const Result answer = updateCheck();
  ASSERT_TRUE(answer.ok);
  auto config = net::parseUpdateConfig(answer.body);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->link, "https://store.example/app");
  EXPECT_EQ(config->text, "New levels!");
  // Of the setting 3-5-2, the 5 is what must come out.
  EXPECT_EQ(net::giftSourcesFromSetting(config->setting), "5");
  EXPECT_EQ(DataLoader::mDomainCorrect, "127.0.0.1");
}

TEST_P(ContentClient, UnreachablePrimaryFallsBackAndIsRemembered) {
  buildSettings().primaryHost = "127.0.0.3";  // nothing listens there
  const Result answer = updateCheck();
  ASSERT_TRUE(answer.ok);
  EXPECT_EQ(answer.body, kConfig);
  EXPECT_EQ(DataLoader::mDomainCorrect, "localhost");

  // The next requests: one that starts on the dead primary host is retried
  // on the remembered one; the page link starts there anyway.
  const Result again = updateCheck();
  EXPECT_TRUE(again.ok);
  const Result link = pageLink(22);
  ASSERT_TRUE(link.ok);
  EXPECT_EQ(net::parsePageLink(link.body).kind, net::PageLink::Kind::Url);
  EXPECT_EQ(DataLoader::mDomainCorrect, "localhost");
  // Five attempts were made, two for each update check and one for the page link; the two on the
  // dead host never reached the server.
  EXPECT_EQ(requestsSeen(3), 3u) << "the dead host never answered anything";
}

TEST_P(ContentClient, ServerDownFailsOnceAfterBothHosts) {
  // Both hosts share the port, so moving it to one where nothing listens takes both down while the
  // backend itself keeps running.
  buildSettings().contentPort = freeLoopbackPort();
  const Result link = pageLink(21);
  EXPECT_FALSE(link.ok);
  // Two attempts, but one start and one failure for the caller; a failed request leaves no host
  // remembered.
  EXPECT_EQ(link.starts, 1);
  EXPECT_EQ(DataLoader::mDomainCorrect, "");
  EXPECT_EQ(backend->requestLog().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, ContentClient, ::testing::Values(&makeEmbeddedServer, &makeNginxSite),
                         [](const ::testing::TestParamInfo<BackendFactory>& info) {
                           // The name goes by the position in Values above: the first is Embedded
                           // and whatever follows is Nginx, so reordering the factories would swap
                           // the labels.
                           return info.index == 0 ? std::string("Embedded") : std::string("Nginx");
                         });

}  // namespace
