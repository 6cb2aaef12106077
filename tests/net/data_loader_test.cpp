// The text loader: what counts as a failure, the single retry and which
// host it goes to, the remembered host, the callbacks and the connect
// timeouts, against a scripted server on loopback. Both host names reach
// the same server; the Host header tells which one a request used.
#include "net/data_loader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"
#include "net/settings.h"
#include "pump.h"

namespace {

// The two must differ as text: the loader swaps hosts by replacing the name in the URL, and the
// server tells them apart by the Host header.
constexpr const char* kPrimary = "127.0.0.1";
constexpr const char* kFallback = "localhost";

// Answers by path and keeps a record of each request. The handlers run off the test's thread, so
// the records and the set of failing hosts are touched only under mutex_.
class ScriptedServer {
 public:
  // Returns once the server is running, so a test can send its first request at once.
  ScriptedServer() {
    // Answers with the host name it was reached by, unless that host is
    // told to fail.
    server_.Get("/who", [this](const httplib::Request& req, httplib::Response& res) {
      // Before the lock, not after: record takes the same mutex, which is not recursive, so
      // calling it with the lock held would hang the handler.
      const std::string host = record(req);
      std::lock_guard<std::mutex> lock(mutex_);
      if (failing_.count(host)) {
        res.status = 503;
        res.set_content("down", "text/plain");
      } else {
        res.set_content(host, "text/plain");
      }
    });
    // Takes the status from the path, as in /status/404. The body is never empty, so a failure
    // seen by the loader is due to the status alone.
    server_.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = std::stoi(req.matches[1]);
      res.set_content("some body", "text/plain");
    });
    // The counterpart: a good status with nothing in it.
    server_.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = 200;
    });
    // Points to a path that answers 200, so a client that followed it would report a success and
    // be noticed.
    server_.Get("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_redirect("/who");
    });
    server_.Get("/zeros", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // The length 8 is given because a string built from the literal alone would end at the first
      // zero byte, after ab.
      res.set_content(std::string("ab\0cd\0\0e", 8), "application/octet-stream");
    });
    server_.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_header("X-Pebble", "stone");
      res.set_content("with headers", "text/plain");
    });
    server_.Post("/refuse", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = 500;
      res.set_content("no", "text/plain");
    });
    // Sends the body back behind a prefix, so the test can see what arrived, zero bytes included.
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content("got:" + req.body, "text/plain");
    });
    // The port is taken before the thread starts, so port() is fixed by the time the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Listening blocks until stop is called, hence a thread of its own.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedServer() {
    // stop makes the listening call return, which lets join finish. Destroying a thread that was
    // not joined would end the program.
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  // Replaces the whole set, so hosts of an earlier case do not linger. Only /who looks at it; the
  // other paths answer alike for both hosts.
  void setFailing(std::set<std::string> hosts) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_ = std::move(hosts);
  }
  // Host names of the requests received, in order.
  std::vector<std::string> hosts() const {
    // Returns a copy made under the lock, so the caller can compare it while the server goes on
    // recording.
    std::lock_guard<std::mutex> lock(mutex_);
    return hosts_;
  }
  size_t hits() const { return hosts().size(); }
  // Empties both lists together, as they hold one entry per request each; the failing hosts stay
  // as they are.
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    hosts_.clear();
    methods_.clear();
  }
  std::vector<std::string> methods() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return methods_;
  }

 private:
  std::string record(const httplib::Request& req) {
    std::string host = req.get_header_value("Host");
    // Cuts the port off: localhost:7982 becomes localhost. Without a colon the whole header is
    // kept.
    host = host.substr(0, host.rfind(':'));
    std::lock_guard<std::mutex> lock(mutex_);
    hosts_.push_back(host);
    methods_.push_back(req.method);
    return host;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // mutable, because the const getters have to lock it too.
  mutable std::mutex mutex_;
  std::set<std::string> failing_;
  std::vector<std::string> hosts_;
  std::vector<std::string> methods_;
};

// What one request reported.
struct Outcome {
  // Counts rather than flags, so that a callback run twice is caught.
  int starts = 0;
  int fails = 0;
  int successes = 0;
  std::string body;  // as the zero-terminated text reads
  // Stays at -1 until a success callback hands over a length, so 0 would be a real answer.
  int32_t length = -1;
  std::string headers;
  bool ended() const { return fails + successes > 0; }
};

class DataLoaderTest : public ::testing::Test {
 protected:
  // The server is a member and thus new for each test, so the port has to be set again each time.
  void SetUp() override {
    saved_ = buildSettings();
    buildSettings().primaryHost = kPrimary;
    buildSettings().fallbackHost = kFallback;
    buildSettings().contentPort = server.port();
    DataLoader::mDomainCorrect.clear();
  }
  void TearDown() override {
    // Let nothing of this test reach the next one.
    net_test::runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
    // Closes the client's kept-alive connections, so the server stops at once.
    eng::HttpClient::instance().shutdown();
    // Drops a sender that a test put in; it may hold references to that test's local variables.
    DataLoader::setSender({});
    DataLoader::mDomainCorrect.clear();
    buildSettings() = saved_;
  }

  std::string url(const std::string& host, const std::string& path) const {
    return "http://" + host + ":" + std::to_string(server.port()) + path;
  }

  // The callbacks share ownership of the outcome, so it stays valid even if the test drops its own
  // pointer first.
  std::shared_ptr<Outcome> get(const std::string& u, bool fallback) {
    auto out = std::make_shared<Outcome>();
    DataLoader::loadData(
        u, [out] { ++out->starts; }, [out] { ++out->fails; },
        [out](const char* body, int32_t length) {
          ++out->successes;
          // Copies up to the first zero byte only; the length is kept apart so that a test can
          // compare the two.
          out->body = body;
          out->length = length;
        },
        fallback);
    return out;
  }

  // Runs frames until the request has reported and nothing is in flight. The assertion leaves only
  // this helper, so after a time-out the calling test goes on to its own checks.
  void finish(const std::shared_ptr<Outcome>& out) {
    ASSERT_TRUE(net_test::runFramesUntil([&] { return out->ended(); })) << "the request never ended";
    // Any second report would arrive within a few more frames.
    net_test::runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
    for (int i = 0; i < 5; ++i) eng::Director::instance().mainLoop(1.0f / 60);
  }

  ScriptedServer server;

 private:
  BuildSettings saved_;
};

TEST_F(DataLoaderTest, RetryUrlFollowsTheRememberedHost) {
  const std::string onPrimary = "http://127.0.0.1:7982/a?page=1";
  const std::string onFallback = "http://localhost:7982/a?page=1";
  const std::string twiceFallback = "http://localhost:7982/a?back=localhost";
  const std::string twicePrimary = "http://127.0.0.1:7982/a?back=127.0.0.1";
  const std::string elsewhere = "http://cdn.example:80/pages/page_21.txt";
  struct Case {
    const char* remembered;
    std::string url;
    std::string retry;
  };
  const std::vector<Case> cases = {
      // Nothing remembered: fallback moves to primary, anything else to the
      // fallback host.
      {"", onFallback, onPrimary},
      {"", onPrimary, onFallback},
      // Only the host moves; the name in the query stays.
      {"", twiceFallback, "http://127.0.0.1:7982/a?back=localhost"},
      {"", twicePrimary, "http://localhost:7982/a?back=127.0.0.1"},
      {"", elsewhere, elsewhere},
      // The remembered host failed: the other one.
      {kPrimary, onPrimary, onFallback},
      {kFallback, onFallback, onPrimary},
      // The other host failed: the remembered one.
      {kPrimary, onFallback, onPrimary},
      {kFallback, onPrimary, onFallback},
      {kPrimary, elsewhere, elsewhere},
      {kFallback, elsewhere, elsewhere},
      // Anything but the primary name remembered stands for the fallback host.
      {"some.other.host", onFallback, onPrimary},
  };
  for (const Case& c : cases) {
    DataLoader::mDomainCorrect = c.remembered;
    EXPECT_EQ(DataLoader::getCorrectUrl(c.url, 1), c.retry) << "remembered '" << c.remembered << "', " << c.url;
    EXPECT_EQ(DataLoader::getCorrectUrl(c.url, 0), c.url) << "the first attempt keeps its URL";
  }
}

// Host names where one is part of the other, or appears elsewhere in the
// URL: the retry compares and replaces the URL's host alone.
TEST_F(DataLoaderTest, RetryReplacesOnlyTheHostOfOverlappingNames) {
  struct Case {
    const char* primary;
    const char* fallback;
    const char* remembered;
    const char* url;
    const char* retry;
  };
  const std::vector<Case> cases = {
      // The fallback name holds the primary one.
      {"example.org", "www.example.org", "", "http://example.org:7982/x", "http://www.example.org:7982/x"},
      {"example.org", "www.example.org", "", "http://www.example.org:7982/x", "http://example.org:7982/x"},
      {"example.org", "www.example.org", "example.org", "http://example.org:7982/x",
       "http://www.example.org:7982/x"},
      {"example.org", "www.example.org", "example.org", "http://www.example.org:7982/x",
       "http://example.org:7982/x"},
      {"example.org", "www.example.org", "www.example.org", "http://example.org:7982/x",
       "http://www.example.org:7982/x"},
      // The primary name holds the fallback one.
      {"www.example.org", "example.org", "", "http://www.example.org:7982/x", "http://example.org:7982/x"},
      {"www.example.org", "example.org", "", "http://example.org:7982/x", "http://www.example.org:7982/x"},
      // A name that merely ends or starts like a host is another host.
      {"example.org", "www.example.org", "", "http://myexample.org:7982/x", "http://myexample.org:7982/x"},
      {"example.org", "www.example.org", "", "http://example.org.cdn:7982/x", "http://example.org.cdn:7982/x"},
      // Host names in the path and query stay as they are.
      {"example.org", "www.example.org", "", "http://example.org:7982/example.org/x?h=www.example.org#example.org",
       "http://www.example.org:7982/example.org/x?h=www.example.org#example.org"},
      {"example.org", "www.example.org", "", "http://cdn.test/www.example.org?example.org",
       "http://cdn.test/www.example.org?example.org"},
      // Without a port, with an empty path, other ports, upper case.
      {"example.org", "www.example.org", "", "http://example.org/x", "http://www.example.org/x"},
      {"example.org", "www.example.org", "", "http://example.org", "http://www.example.org"},
      {"example.org", "www.example.org", "", "https://www.example.org:443?q=1", "https://example.org:443?q=1"},
      {"example.org", "www.example.org", "", "http://EXAMPLE.org:8080/x", "http://www.example.org:8080/x"},
      // User information naming a host is not the host.
      {"example.org", "www.example.org", "", "http://example.org@cdn.test:7982/x",
       "http://example.org@cdn.test:7982/x"},
      {"example.org", "www.example.org", "", "http://u:example.org@example.org:7982/x",
       "http://u:example.org@www.example.org:7982/x"},
      // IPv6 literals, named with or without their brackets.
      {"[::1]", "localhost", "", "http://[::1]:7982/x", "http://localhost:7982/x"},
      {"::1", "localhost", "", "http://localhost:7982/x", "http://[::1]:7982/x"},
      {"127.0.0.1", "::1", "", "http://[::1]:7982/x?a=127.0.0.1", "http://127.0.0.1:7982/x?a=127.0.0.1"},
      // Not an address with a host: left alone.
      {"example.org", "www.example.org", "", "example.org/x", "example.org/x"},
      {"example.org", "www.example.org", "", "http:///example.org", "http:///example.org"},
  };
  for (const Case& c : cases) {
    buildSettings().primaryHost = c.primary;
    buildSettings().fallbackHost = c.fallback;
    DataLoader::mDomainCorrect = c.remembered;
    EXPECT_EQ(DataLoader::getCorrectUrl(c.url, 1), c.retry)
        << "primary " << c.primary << ", fallback " << c.fallback << ", remembered '" << c.remembered << "'";
  }
}

// The host remembered after a success is the one the URL went to, not one
// whose name the URL merely holds.
TEST_F(DataLoaderTest, RemembersTheHostTheAnswerCameFrom) {
  struct Case {
    const char* primary;
    const char* fallback;
    std::string url;
    const char* remembered;
  };
  const std::string port = std::to_string(server.port());
  const std::vector<Case> cases = {
      // "127.0.0.1" is not the host "127.0.0.12"'s name; the query names it only.
      {"127.0.0.1", "127.0.0.12", "http://127.0.0.1:" + port + "/who?via=127.0.0.12", "127.0.0.1"},
      {"127.0.0.1", "localhost", "http://127.0.0.1:" + port + "/who?localhost", "127.0.0.1"},
      {"127.0.0.1", "localhost", "http://localhost:" + port + "/who?127.0.0.1", "localhost"},
  };
  for (const Case& c : cases) {
    buildSettings().primaryHost = c.primary;
    buildSettings().fallbackHost = c.fallback;
    DataLoader::mDomainCorrect.clear();
    auto out = get(c.url, true);
    finish(out);
    EXPECT_EQ(out->successes, 1) << c.url;
    EXPECT_EQ(DataLoader::mDomainCorrect, c.remembered) << c.url;
  }
}

TEST_F(DataLoaderTest, AttemptsHostsAndRememberedHost) {
  struct Case {
    const char* name;
    bool fallback;
    const char* rememberedBefore;
    const char* startHost;
    std::set<std::string> failing;
    // In the order of the attempts: the first is the host of the URL, a second entry is the retry.
    std::vector<std::string> hostsHit;
    bool success;
    const char* rememberedAfter;
  };
  const std::vector<Case> cases = {
      {"fallback host answers at once", true, "", kFallback, {}, {kFallback}, true, kFallback},
      {"primary host answers at once", true, "", kPrimary, {}, {kPrimary}, true, kPrimary},
      {"fallback down, nothing remembered", true, "", kFallback, {kFallback}, {kFallback, kPrimary}, true, kPrimary},
      {"primary down, nothing remembered", true, "", kPrimary, {kPrimary}, {kPrimary, kFallback}, true, kFallback},
      {"both down", true, "", kFallback, {kFallback, kPrimary}, {kFallback, kPrimary}, false, ""},
      {"remembered primary fails", true, kPrimary, kPrimary, {kPrimary}, {kPrimary, kFallback}, true, kFallback},
      {"fallback fails, primary remembered", true, kPrimary, kFallback, {kFallback}, {kFallback, kPrimary}, true,
       kPrimary},
      {"primary fails, fallback remembered", true, kFallback, kPrimary, {kPrimary}, {kPrimary, kFallback}, true,
       kFallback},
      {"no fallback: one attempt", false, "", kFallback, {kFallback}, {kFallback}, false, ""},
      {"no fallback: success leaves the memory alone", false, kPrimary, kFallback, {}, {kFallback}, true, kPrimary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataLoader::mDomainCorrect = c.rememberedBefore;
    // Set before the request goes out, and the records are cleared, so the hosts compared below
    // belong to this case alone.
    server.setFailing(c.failing);
    server.clear();
    auto out = get(url(c.startHost, "/who"), c.fallback);
    finish(out);
    EXPECT_EQ(server.hosts(), c.hostsHit);
    EXPECT_EQ(out->starts, 1);
    EXPECT_EQ(out->successes, c.success ? 1 : 0);
    EXPECT_EQ(out->fails, c.success ? 0 : 1);
    if (c.success) {
      // /who answers with the name it was reached by, so the body itself names the host of the
      // last attempt.
      EXPECT_EQ(out->body, c.hostsHit.back()) << "the body comes from the host that answered";
    }
    EXPECT_EQ(DataLoader::mDomainCorrect, c.rememberedAfter);
  }
}

TEST_F(DataLoaderTest, WhatCountsAsAFailure) {
  // A port where nothing listens, for a failure without any HTTP answer.
  const int closedPort = net_test::freeLoopbackPort();
  struct Case {
    const char* name;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"404", url(kPrimary, "/status/404")},
      {"500", url(kPrimary, "/status/500")},
      {"201 is not 200", url(kPrimary, "/status/201")},
      {"redirect not followed", url(kPrimary, "/redirect")},
      {"200 with an empty body", url(kPrimary, "/empty")},
      {"nothing listening", "http://127.0.0.1:" + std::to_string(closedPort) + "/who"},
      {"not an http address", "file:///etc/hostname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without fallback, so one failed attempt must end in exactly one report.
    auto out = get(c.url, false);
    finish(out);
    EXPECT_EQ(out->starts, 1);
    EXPECT_EQ(out->fails, 1);
    EXPECT_EQ(out->successes, 0);
  }
  // None of the failures above may leave a host remembered.
  EXPECT_EQ(DataLoader::mDomainCorrect, "");
}

TEST_F(DataLoaderTest, FailureWithFallbackIsReportedOnceAfterTheRetry) {
  server.clear();
  // This path answers 500 whatever the host, so the retry fails as well and the single report has
  // to wait for it.
  auto out = get(url(kFallback, "/status/500"), true);
  finish(out);
  EXPECT_EQ(server.hosts(), (std::vector<std::string>{kFallback, kPrimary}));
  EXPECT_EQ(out->starts, 1);
  EXPECT_EQ(out->fails, 1);
  EXPECT_EQ(out->successes, 0);
}

TEST_F(DataLoaderTest, StartRunsOnceBeforeAnythingIsSent) {
  server.setFailing({kFallback});
  server.clear();
  // A count the server cannot have at this point, so a start callback that never ran does not pass
  // for one that saw no requests.
  size_t hitsAtStart = 99;
  auto out = std::make_shared<Outcome>();
  DataLoader::loadData(
      url(kFallback, "/who"),
      [&] {
        ++out->starts;
        // Reads the server's count from inside the callback: 0 proves that it ran before the first
        // attempt had arrived.
        hitsAtStart = server.hits();
      },
      [out] { ++out->fails; }, [out](const char*, int32_t) { ++out->successes; }, true);
  finish(out);
  EXPECT_EQ(out->starts, 1);
  EXPECT_EQ(hitsAtStart, 0u);
  // One attempt failed and one succeeded, yet start ran once.
  EXPECT_EQ(server.hits(), 2u);
  EXPECT_EQ(out->successes, 1);
}

TEST_F(DataLoaderTest, BodyWithZeroBytesKeepsItsLength) {
  auto out = get(url(kPrimary, "/zeros"), false);
  finish(out);
  ASSERT_EQ(out->successes, 1);
  // The text alone would suggest 2; callers that need the whole body must go by the length.
  EXPECT_EQ(out->length, 8);
  EXPECT_EQ(out->body, "ab") << "the text ends at the first zero byte";
}

TEST_F(DataLoaderTest, HeadersAreHandedOverWithoutFallback) {
  auto out = std::make_shared<Outcome>();
  DataLoader::loadDataWithH(
      url(kPrimary, "/headers"), [out] { ++out->starts; }, [out] { ++out->fails; },
      [out](const char* body, const char* headers) {
        ++out->successes;
        out->body = body;
        out->headers = headers;
      });
  finish(out);
  ASSERT_EQ(out->successes, 1);
  EXPECT_EQ(out->body, "with headers");
  // The header text includes the status line, where the 200 is found, as well as the server's own
  // header.
  EXPECT_NE(out->headers.find("200"), std::string::npos);
  EXPECT_NE(out->headers.find("X-Pebble: stone"), std::string::npos);

  server.clear();
  auto failed = std::make_shared<Outcome>();
  // Starts on the host whose failure would send an ordinary load to the other one; here a single
  // hit shows that this variant stays put.
  DataLoader::loadDataWithH(
      url(kFallback, "/status/503"), [failed] { ++failed->starts; }, [failed] { ++failed->fails; },
      [failed](const char*, const char*) { ++failed->successes; });
  finish(failed);
  EXPECT_EQ(failed->fails, 1);
  EXPECT_EQ(server.hits(), 1u) << "never retried";
  EXPECT_EQ(DataLoader::mDomainCorrect, "");
}

TEST_F(DataLoaderTest, PostSendsTheBodyWithoutRetry) {
  server.clear();
  auto out = std::make_shared<Outcome>();
  // Ten bytes with a zero as the seventh, so a body cut at the zero would arrive as six.
  DataLoader::postData(
      url(kPrimary, "/echo"), std::string("a=1&b=\0two", 10), [out] { ++out->starts; }, [out] { ++out->fails; },
      [out](const char* body, int32_t length) {
        ++out->successes;
        // Takes the length into account, unlike get(), because the echoed zero byte has to survive
        // the comparison.
        out->body.assign(body, static_cast<size_t>(length));
      });
  finish(out);
  EXPECT_EQ(out->starts, 1);
  ASSERT_EQ(out->successes, 1);
  // The prefix got: adds 4 to the 10 bytes sent.
  EXPECT_EQ(out->body, std::string("got:a=1&b=\0two", 14));
  EXPECT_EQ(server.methods(), std::vector<std::string>{"POST"});

  server.clear();
  auto failed = std::make_shared<Outcome>();
  DataLoader::postData(
      url(kFallback, "/refuse"), "x", [] {}, [failed] { ++failed->fails; },
      [failed](const char*, int32_t) { ++failed->successes; });
  finish(failed);
  EXPECT_EQ(failed->fails, 1);
  EXPECT_EQ(failed->successes, 0);
  // A POST stays on its host even when that is the fallback host, which a GET with fallback would
  // have left.
  EXPECT_EQ(server.hosts(), std::vector<std::string>{kFallback}) << "never retried";
}

TEST_F(DataLoaderTest, ConnectTimeoutsInForceWhenEachRequestIsSent) {
  struct Sent {
    eng::HttpRequest::Method method;
    long clientTimeout;  // what the client applies to this request
    long ownTimeout;     // the request's own setting (0: the client's)
  };
  std::vector<Sent> sent;
  // Stands between the loader and the client: it notes the timeouts at the moment of sending, then
  // passes the request on, so the answers are real.
  DataLoader::setSender([&](eng::HttpRequest request, eng::HttpClient::Callback done) {
    sent.push_back({request.method, eng::HttpClient::instance().connectTimeout(), request.connectTimeoutSec});
    eng::HttpClient::instance().send(std::move(request), std::move(done));
  });
  auto& client = eng::HttpClient::instance();
  const long before = client.connectTimeout();
  // Differs from both values the loader sets, 15 and 10, so each change shows.
  client.setConnectTimeout(30);

  auto post = std::make_shared<Outcome>();
  DataLoader::postData(
      url(kPrimary, "/echo"), "x", {}, [post] { ++post->fails; }, [post](const char*, int32_t) { ++post->successes; });
  // The recorded value for this POST is still 30, so the new timeout can only affect requests sent
  // later.
  EXPECT_EQ(client.connectTimeout(), 15) << "set after the POST went out";
  finish(post);

  server.setFailing({kFallback});
  // Adds two entries to sent, one for each attempt.
  auto get1 = get(url(kFallback, "/who"), true);  // fails once, retried
  EXPECT_EQ(client.connectTimeout(), 10);
  finish(get1);

  auto post2 = std::make_shared<Outcome>();
  DataLoader::postData(
      url(kPrimary, "/echo"), "y", {}, [post2] { ++post2->fails; },
      [post2](const char*, int32_t) { ++post2->successes; });
  // This POST leaves 15 behind, and the GET that follows has to bring it back to 10.
  finish(post2);
  auto get2 = get(url(kPrimary, "/who"), false);
  finish(get2);

  // One for each POST, two for the GET that was retried and one for the last GET.
  ASSERT_EQ(sent.size(), 5u);
  const Sent expected[] = {
      {eng::HttpRequest::Method::Post, 30, 0},  // the timeout as it stood
      {eng::HttpRequest::Method::Get, 10, 0},   // first attempt
      {eng::HttpRequest::Method::Get, 10, 0},   // the retry
      {eng::HttpRequest::Method::Post, 10, 0},  // after a GET: still the GET's
      {eng::HttpRequest::Method::Get, 10, 0},   // a GET always sets its own
  };
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].method, expected[i].method) << i;
    EXPECT_EQ(sent[i].clientTimeout, expected[i].clientTimeout) << i;
    // 0 throughout: the loader changes the client's shared timeout and sets none on the request
    // itself.
    EXPECT_EQ(sent[i].ownTimeout, expected[i].ownTimeout) << i;
  }
  EXPECT_EQ(post->successes + get1->successes + post2->successes + get2->successes, 4);
  // The client is shared by the whole process and TearDown does not reset its timeout, so the old
  // value is put back here.
  client.setConnectTimeout(before);
}

TEST_F(DataLoaderTest, LoaderIsGoneWhenItsRequestEnds) {
  // The callbacks hold a token; once the loader is gone, only we do.
  auto token = std::make_shared<int>(0);
  auto out = std::make_shared<Outcome>();
  // Both hosts fail, so the loader must live through the first failure and go only after the
  // second.
  server.setFailing({kFallback, kPrimary});
  DataLoader::loadData(
      url(kFallback, "/who"), [token] {}, [out, token] { ++out->fails; },
      [out, token](const char*, int32_t) { ++out->successes; }, true);
  // No frame has run since the call, so the loader still holds the callbacks and with them copies
  // of the token.
  EXPECT_GT(token.use_count(), 1);
  finish(out);
  EXPECT_EQ(out->fails, 1);
  EXPECT_EQ(token.use_count(), 1) << "after the last failed attempt";

  server.setFailing({});
  auto ok = std::make_shared<Outcome>();
  // Start and failure callbacks may be left empty; the token is held by the success callback
  // alone.
  DataLoader::loadData(
      url(kPrimary, "/who"), {}, {}, [ok, token](const char*, int32_t) { ++ok->successes; }, true);
  finish(ok);
  EXPECT_EQ(ok->successes, 1);
  EXPECT_EQ(token.use_count(), 1) << "after a success";
}

TEST_F(DataLoaderTest, LoadersInFlightTogetherKeepTheirOwnCallbacks) {
  std::vector<std::shared_ptr<Outcome>> outs;
  const std::vector<std::string> paths = {"/who", "/headers", "/zeros", "/status/404", "/who"};
  const std::vector<std::string> hosts = {kPrimary, kPrimary, kPrimary, kPrimary, kFallback};
  // All five are started before a frame runs, so they overlap. The first and the last ask for the
  // same path on different hosts, which makes swapped callbacks visible in the body.
  for (size_t i = 0; i < paths.size(); ++i) outs.push_back(get(url(hosts[i], paths[i]), false));
  for (auto& out : outs) finish(out);
  EXPECT_EQ(outs[0]->body, kPrimary);
  EXPECT_EQ(outs[1]->body, "with headers");
  EXPECT_EQ(outs[2]->length, 8);
  EXPECT_EQ(outs[3]->fails, 1);
  EXPECT_EQ(outs[4]->body, kFallback);
  // Each has reported exactly once, whether as a failure or as a success.
  for (auto& out : outs) EXPECT_EQ(out->fails + out->successes, 1);
}

TEST_F(DataLoaderTest, UnreachablePrimaryFallsBackAndIsRemembered) {
  // Nothing listens on this loopback address, so the connection is refused
  // before any HTTP is spoken.
  buildSettings().primaryHost = "127.0.0.3";
  server.clear();
  auto first = get(url("127.0.0.3", "/who"), true);
  finish(first);
  ASSERT_EQ(first->successes, 1);
  EXPECT_EQ(first->body, kFallback);
  EXPECT_EQ(DataLoader::mDomainCorrect, kFallback);

  // The remembered host does not replace the one in the URL for the first attempt; it decides
  // where the retry goes.
  auto second = get(url("127.0.0.3", "/who"), true);
  finish(second);
  EXPECT_EQ(second->successes, 1);
  // One entry per request, both from retries: the attempts on the dead address never reached the
  // server.
  EXPECT_EQ(server.hosts(), (std::vector<std::string>{kFallback, kFallback}));
  EXPECT_EQ(DataLoader::mDomainCorrect, kFallback);
}

}  // namespace
