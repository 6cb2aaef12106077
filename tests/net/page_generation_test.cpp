// pebbleway-server making pages past the committed ones with the real
// generator: the same bytes after a restart with an empty cache, the next
// page made ahead, bad page numbers, a generation cut off, and a server
// killed while it generates.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "core/level_pages.h"
#include "loopback.h"
#include "page_files.h"
#include "page_name.h"
#include "scratch.h"
#include "verify.h"

namespace {

using namespace net_test;
namespace fs = std::filesystem;
namespace ps = pebbleway_server;

constexpr const char* kLink = "/MiniGame/quarryservice/getpebbleway?page=";

class GeneratingServer : public testing::Test {
 protected:
  GeneratingServer() { fs::create_directories(dir / "pages"); }

  // Starts the server on a free port with the cache folder and options.
  bool start(const std::string& cache, std::vector<std::string> extra = {}) {
    return startOn(process, port, cache, std::move(extra));
  }
  bool startOn(ChildProcess& process, int& port, const std::string& cache, std::vector<std::string> extra) {
    std::vector<std::string> argv{PEBBLEWAY_SERVER_EXE, "--port", "0", "--pages", dir / "pages", "--cache", cache};
    argv.insert(argv.end(), extra.begin(), extra.end());
    ++runs;
    if (!process.start(argv, out(), err())) return false;
    for (int i = 0; i < 500; ++i) {
      std::smatch m;
      const std::string text = readFile(out());
      if (std::regex_search(text, m, std::regex(R"(on 127\.0\.0\.1:(\d+))"))) {
        port = std::stoi(m[1]);
        return true;
      }
      if (!process.running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string out() const { return dir / ("stdout-" + std::to_string(runs) + ".txt"); }
  std::string err() const { return dir / ("stderr-" + std::to_string(runs) + ".txt"); }
  std::string link(int page) { return rawRequest(port, "GET", kLink + std::to_string(page)).body; }
  // The link once the page is made: asked again while the answer is "no
  // page", so a loaded machine only makes the test slower.
  std::string linkWhenMade(int page) {
    std::string body;
    for (int i = 0; i < 1200; ++i) {
      body = link(page);
      if (body != R"({"data":""})") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return body;
  }
  std::string served(int page) { return rawRequest(port, "GET", "/pages/" + ps::pageFileName(page)).body; }
  static std::string linkTo(int p, int page) {
    return "{\"data\":\"http://127.0.0.1:" + std::to_string(p) + "/pages/" + ps::pageFileName(page) + "\"}";
  }

  // Every page file of a cache folder is whole and passes every bar.
  static void expectOnlyWholePages(const std::string& cache, size_t& pages) {
    std::vector<levels::PageFile> files;
    std::string why;
    ASSERT_TRUE(levels::loadPageDirectory(cache, files, &why)) << why;
    pages = files.size();
    for (const levels::PageFile& f : files) {
      EXPECT_TRUE(core::isPlayablePage(f.text, &why, true)) << f.path << ": " << why;
      const levels::VerifyReport report = levels::verifyPages({f});
      EXPECT_TRUE(report.failures.empty()) << f.path << ": " << report.failures.front();
    }
  }

  TempDir dir{"generating"};
  ChildProcess process;
  int port = -1;
  int runs = 0;
};

// One client asking many new pages at once cannot hold every worker: a
// few of its requests wait for their pages, the rest are told at once to
// come back (503, Retry-After), and the refusals are logged a line a
// second, not one each.
TEST_F(GeneratingServer, OneClientMayWaitForAFewPagesOnly) {
  // Waits shorter than the test client's own time limit.
  ASSERT_TRUE(start(dir / "cache", {"--generate-wait=2", "--generators=1"})) << readFile(err());
  std::vector<RawAnswer> answers(24);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] { answers[i] = rawRequest(port, "GET", kLink + std::to_string(9100 + i)); });
  for (std::thread& t : clients) t.join();
  size_t busy = 0;
  for (const RawAnswer& a : answers) {
    ASSERT_TRUE(a.status == 200 || a.status == 503) << a.status << " " << a.body;
    if (a.status != 503) continue;
    ++busy;
    EXPECT_NE(headerOf(a, "Retry-After"), "");
  }
  // At most four wait; the others cannot all have come after one of them
  // was answered, as one generator makes one page at a time.
  EXPECT_GE(busy, 1u);
  process.stop();
  const std::string log = readFile(err());
  size_t lines = 0;
  for (size_t at = 0; (at = log.find("4 of its requests already wait", at)) != std::string::npos; ++at) ++lines;
  EXPECT_GE(lines, 1u) << log;
  EXPECT_LT(lines, busy) << log;
}

// SIGTERM: a page link waiting for its page gets 503, which a proxy may
// retry on another server (never "no such page"), new requests get 503
// and /healthz says so; the server is gone within a few seconds.
TEST_F(GeneratingServer, StoppingAnswers503AndEndsSoon) {
  ASSERT_TRUE(start(dir / "cache", {"--generate-wait=30", "--generators=1"})) << readFile(err());
  EXPECT_EQ(rawRequest(port, "GET", "/healthz").status, 200);
  RawAnswer waiting;
  std::thread client([&] { waiting = rawRequest(port, "GET", kLink + std::string("9200")); });
  // Time for the link to be sent; one that comes only after SIGTERM is
  // answered 503 all the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto stopAt = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(process.pid(), SIGTERM), 0);
  client.join();
  EXPECT_EQ(waiting.status, 503) << waiting.body;
  EXPECT_NE(headerOf(waiting, "Retry-After"), "");
  const int status = process.stop(30);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(20));
}

// SIGHUP reopens the log (a rotated one is let go of) and leaves the
// server serving.
TEST_F(GeneratingServer, HangUpReopensTheLog) {
  const std::string logFile = dir / "server.log";
  ASSERT_TRUE(start(dir / "cache", {"--log=" + logFile})) << readFile(err());
  EXPECT_EQ(rawRequest(port, "GET", "/healthz").status, 200);
  fs::rename(logFile, logFile + ".1");
  ASSERT_EQ(::kill(process.pid(), SIGHUP), 0);
  for (int i = 0; i < 500 && !fs::exists(logFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(rawRequest(port, "GET", "/pages/page_61.txt?x").status, 200);
  EXPECT_TRUE(process.running());
  process.stop();
  EXPECT_NE(readFile(logFile + ".1").find("/healthz"), std::string::npos);
  EXPECT_NE(readFile(logFile).find("/pages/page_61.txt?x"), std::string::npos) << readFile(logFile);
}

// Under systemd (JOURNAL_STREAM set) every line carries the journal's
// priority and no time of its own: the journal keeps it.
TEST_F(GeneratingServer, UnderTheJournalLinesCarryPriorities) {
  ::setenv("JOURNAL_STREAM", "8:12345", 1);
  const bool started = start(dir / "cache", {"--page-limit=100"});
  ::unsetenv("JOURNAL_STREAM");
  ASSERT_TRUE(started) << readFile(err());
  rawRequest(port, "GET", "/pages/page_21.txt");
  process.stop();
  const std::string log = readFile(err());
  EXPECT_NE(log.find("<6>127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("<6>stopping"), std::string::npos) << log;
  EXPECT_EQ(log.find("Z 127.0.0.1:"), std::string::npos) << log;
}

// /metrics read by Prometheus' own parser (Debian's python3-prometheus-client,
// from scripts/setup): every family parses, and the counts say what was done.
TEST_F(GeneratingServer, MetricsParseAsPrometheusText) {
  if (std::system("/usr/bin/python3 -c 'import prometheus_client.parser' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-prometheus-client is not installed (scripts/setup); skipped";
  ASSERT_TRUE(start(dir / "cache", {"--generate-wait=30"})) << readFile(err());
  ASSERT_EQ(link(61), linkTo(port, 61)) << readFile(err());
  EXPECT_EQ(rawRequest(port, "GET", std::string(kLink) + "x").status, 400);
  const RawAnswer metrics = rawRequest(port, "GET", "/metrics");
  ASSERT_EQ(metrics.status, 200);
  EXPECT_EQ(headerOf(metrics, "Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
  writeFile(dir / "metrics.txt", metrics.body);
  writeFile(dir / "read.py",
            "import sys\n"
            "from prometheus_client.parser import text_string_to_metric_families\n"
            "for f in text_string_to_metric_families(open(sys.argv[1]).read()):\n"
            "    for s in f.samples:\n"
            "        labels = ','.join('%s=%s' % kv for kv in sorted(s.labels.items()))\n"
            "        print('%s %s{%s} %g' % (f.type, s.name, labels, s.value))\n");
  const std::string command = "/usr/bin/python3 " + std::string(dir / "read.py") + " " + std::string(dir / "metrics.txt") +
                              " > " + std::string(dir / "parsed.txt") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir / "parsed.txt") << "\n" << metrics.body;
  const std::string parsed = readFile(dir / "parsed.txt");
  for (const char* line :
       {"counter pebbleway_page_links_total{outcome=linked} 1", "counter pebbleway_page_links_total{outcome=bad_request} 1",
        "counter pebbleway_requests_total{class=4xx} 1", "counter pebbleway_generations_total{result=made}",
        "histogram pebbleway_generation_seconds_count{}", "histogram pebbleway_generation_seconds_bucket{le=+Inf}",
        "gauge pebbleway_generation_queue_length{}", "counter pebbleway_refused_total{cap=connections} 0"})
    EXPECT_NE(parsed.find(line), std::string::npos) << line << "\n" << parsed;
  process.stop();
}

// A second server on the same machine or another, with its own output files.
class TwoGeneratingServers : public GeneratingServer {
 protected:
  bool startSecond(const std::string& cache, std::vector<std::string> extra = {}) {
    return startOn(second, secondPort, cache, std::move(extra));
  }
  RawAnswer page(int at, int number) { return rawRequest(at, "GET", "/pages/" + ps::pageFileName(number)); }

  ChildProcess second;
  int secondPort = -1;
};

// Behind a round-robin balancer a player's link comes from one server and
// the page from another: every server makes any page asked for, the same
// bytes under the same tag, which caches may keep for good.
TEST_F(TwoGeneratingServers, EitherServerAnswersAPageTheOtherLinked) {
  ASSERT_TRUE(start(dir / "cache-a", {"--generate-wait=30"})) << readFile(err());
  ASSERT_TRUE(startSecond(dir / "cache-b", {"--generate-wait=30"})) << readFile(err());
  ASSERT_EQ(linkWhenMade(61), linkTo(port, 61));
  const RawAnswer fromA = page(port, 61);
  const RawAnswer fromB = page(secondPort, 61);  // never linked by B
  ASSERT_EQ(fromA.status, 200);
  ASSERT_EQ(fromB.status, 200) << fromB.body;
  EXPECT_TRUE(fromA.body == fromB.body);
  EXPECT_EQ(headerOf(fromA, "Cache-Control"), "public, max-age=31536000, immutable");
  EXPECT_EQ(headerOf(fromB, "Cache-Control"), "public, max-age=31536000, immutable");
  ASSERT_FALSE(headerOf(fromA, "ETag").empty());
  EXPECT_EQ(headerOf(fromA, "ETag"), headerOf(fromB, "ETag"));
  const std::string again = "GET /pages/page_61.txt HTTP/1.1\r\nHost: x\r\nIf-None-Match: " +
                            headerOf(fromA, "ETag") + "\r\nConnection: close\r\n\r\n";
  const RawExchange known = rawExchange(secondPort, again, 5, 1);
  ASSERT_EQ(known.answers.size(), 1u);
  EXPECT_EQ(known.answers[0].status, 304);
  EXPECT_TRUE(fs::exists(dir / "cache-b/page_61.txt"));
}

// Two servers on one cache folder (two containers on one volume, both pid
// 1, say) making the same pages at the same moment: each writes under a
// name of its own and renames it into place, so no page is ever cut short.
TEST_F(TwoGeneratingServers, SharingOneCacheFolderGivesOnlyWholePages) {
  ASSERT_TRUE(start(dir / "cache", {"--generate-wait=60", "--generators=2"})) << readFile(err());
  ASSERT_TRUE(startSecond(dir / "cache", {"--generate-wait=60", "--generators=2"})) << readFile(err());
  const std::vector<int> pages = {63, 64, 65, 66};
  std::vector<std::thread> clients;
  std::vector<RawAnswer> answers(pages.size() * 2);
  for (size_t i = 0; i < answers.size(); ++i)
    clients.emplace_back([&, i] { answers[i] = page(i % 2 ? secondPort : port, pages[i / 2]); });
  for (std::thread& t : clients) t.join();
  for (size_t i = 0; i < pages.size(); ++i) {
    const RawAnswer& a = answers[2 * i];
    const RawAnswer& b = answers[2 * i + 1];
    EXPECT_EQ(a.status, 200) << pages[i];
    EXPECT_EQ(b.status, 200) << pages[i];
    EXPECT_TRUE(a.body == b.body) << pages[i];
    std::string why;
    EXPECT_TRUE(core::isPlayablePage(a.body, &why, true)) << pages[i] << ": " << why;
  }
  process.stop();
  second.stop();
  size_t whole = 0;
  expectOnlyWholePages(dir / "cache", whole);
  EXPECT_GE(whole, pages.size());
}

TEST_F(GeneratingServer, APageComesOutTheSameAfterARestartWithAnEmptyCache) {
  ASSERT_TRUE(start(dir / "cache-a", {"--generate-wait", "1"})) << readFile(err());
  EXPECT_EQ(linkWhenMade(61), linkTo(port, 61)) << readFile(err());
  const std::string first = served(61);
  EXPECT_EQ(first, readFile(dir / "cache-a/page_61.txt"));
  // Asking for 61 made 62 ahead of the player.
  for (int i = 0; i < 6000 && !fs::exists(dir / "cache-a/page_62.txt"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(dir / "cache-a/page_62.txt")) << readFile(err());
  process.stop();

  ASSERT_TRUE(start(dir / "cache-b", {"--generate-wait", "1"})) << readFile(err());
  EXPECT_EQ(linkWhenMade(61), linkTo(port, 61));
  EXPECT_EQ(served(61), first);
  process.stop();

  size_t pages = 0;
  expectOnlyWholePages(dir / "cache-a", pages);
  EXPECT_EQ(pages, 2u);
}

TEST_F(GeneratingServer, BadAndOutOfRangePagesGetTheUsualAnswers) {
  ASSERT_TRUE(start(dir / "cache", {"--page-limit", "100", "--generate-wait", "0"})) << readFile(err());
  struct Case {
    const char* page;
    int status;
    const char* body;  // nullptr: not compared
  };
  const Case cases[] = {
      {"abc", 400, nullptr}, {"-1", 400, nullptr},      {"061", 400, nullptr},
      {"101", 200, R"({"data":""})"}, {"999999999", 200, R"({"data":""})"},
      {"20", 200, R"({"data":""})"},  // committed range, not in the pages folder
  };
  for (const Case& c : cases) {
    const RawAnswer a = rawRequest(port, "GET", std::string(kLink) + c.page);
    EXPECT_EQ(a.status, c.status) << c.page;
    if (c.body) {
      EXPECT_EQ(a.body, c.body) << c.page;
    }
  }
  EXPECT_EQ(rawRequest(port, "GET", "/pages/page_101.txt").status, 404);
  EXPECT_TRUE(process.running());
  process.stop();
  EXPECT_FALSE(fs::exists(dir / "cache/page_101.txt"));
}

// The link says "no page"; the page itself, in the range this server makes,
// is not there yet: a retry may find it.
TEST_F(GeneratingServer, AGenerationCutOffAnswersNoPage) {
  ASSERT_TRUE(start(dir / "cache", {"--generate-limit", "0.1", "--generate-wait", "3"})) << readFile(err());
  EXPECT_EQ(link(9000), R"({"data":"")" "}");
  const RawAnswer page = rawRequest(port, "GET", "/pages/page_9000.txt");
  EXPECT_EQ(page.status, 503);
  EXPECT_NE(headerOf(page, "Retry-After"), "");
  process.stop();
  EXPECT_NE(readFile(err()).find("page 9000 not generated (generation of page 9000 cancelled"), std::string::npos)
      << readFile(err());
  EXPECT_FALSE(fs::exists(dir / "cache/page_9000.txt"));
}

TEST_F(GeneratingServer, KilledWhileGeneratingLeavesOnlyWholePages) {
  ASSERT_TRUE(start(dir / "cache", {"--generate-wait", "0", "--generators", "2"})) << readFile(err());
  // 9000 and, ahead of it, 9001 are being made when the server is killed.
  EXPECT_EQ(link(9000), R"({"data":"")" "}");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(::kill(process.pid(), SIGKILL), 0);
  process.stop();
  size_t pages = 0;
  expectOnlyWholePages(dir / "cache", pages);

  // The next run clears what the killed one left half made, and makes the page.
  ASSERT_TRUE(start(dir / "cache", {"--generate-wait", "1"})) << readFile(err());
  EXPECT_EQ(linkWhenMade(9000), linkTo(port, 9000)) << readFile(err());
  process.stop();
  for (const fs::directory_entry& e : fs::directory_iterator(dir / "cache")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(page_900[01]\.txt)"))) << name;
  }
  expectOnlyWholePages(dir / "cache", pages);
  EXPECT_GE(pages, 1u);
}

}  // namespace
