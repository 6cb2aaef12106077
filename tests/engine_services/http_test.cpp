/*
 * Exercises HttpClient over loopback against a live httplib server and against sockets that never
 * answer. A test hands requests to send, and their callbacks run when the test's own thread calls
 * pump, so the fixture pumps in a loop until inFlight drops to zero. One server serves the whole
 * fixture suite, while the client is a singleton that is shut down after each test, so that no
 * pending request leaks into the next. The timeout tests use limits well below the pump loop's, so
 * that the client's own error ends the request and not the loop.
 */
#include "eng/net/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "eng/net/http_url.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

using Clock = std::chrono::steady_clock;

// A real server on a free loopback port, running for the whole fixture.
class TestServer {
 public:
  TestServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    server_.Get("/zeros", [](const httplib::Request&, httplib::Response& res) {
      // The explicit length of 15 is needed because the body holds zero bytes: 5 characters, a
      // zero, 4 characters, two zeros and "end". Built from the bare literal, the string would
      // stop after 5.
      res.set_content(std::string("{\"a\":\0\"b\"}\0\0end", 15), "application/octet-stream");
    });
    server_.Get(R"(/size/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "application/octet-stream");
    });
    // No length announced: the client only learns the size while reading.
    server_.Get(R"(/stream/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      // Captured by value below, because the provider still runs after this handler has returned
      // and the request reference is gone.
      size_t total = std::stoul(req.matches[1]);
      res.set_chunked_content_provider("application/octet-stream", [total](size_t offset, httplib::DataSink& sink) {
        // The provider is called again with the offset reached so far. For 4 MiB + 1 bytes it
        // writes 64 full chunks of 64 KiB, then one of a single byte, and then ends the stream
        // here.
        if (offset >= total) {
          sink.done();
          return true;
        }
        std::string chunk(std::min<size_t>(64 * 1024, total - offset), 's');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Sends the received X-Test value back as a response header, so one exchange shows both that
      // request headers arrive and that response headers are handed over.
      res.set_header("X-Got-Header", req.get_header_value("X-Test"));
      res.set_content(req.body, "application/octet-stream");
    });
    // Answers only once `expected` requests are inside at the same moment
    // (or after a grace period), so the answer tells whether they overlapped.
    server_.Get("/together", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Counts arrivals and is not lowered when a handler leaves, so expectTogether has to reset
      // it before a new group of requests.
      ++inside_;
      cv_.notify_all();
      // The wait releases the mutex, which lets the other handlers enter and count themselves. The
      // last one to arrive satisfies the predicate, and its notify wakes those already waiting.
      bool all = cv_.wait_for(lock, std::chrono::seconds(10), [this] { return inside_ >= expected_; });
      res.set_content(all ? "together" : "alone", "text/plain");
    });
    // Binding happens here and not on the thread, so port_ is set before url() can be used.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The port is bound already, so early connects just wait in the queue.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TestServer() {
    // Stopping makes listen_after_bind return. Without it the join below would wait forever, and
    // the join must finish before the members that the handlers use are destroyed.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Call this before sending the group: it also clears the arrivals left by an earlier one, which
  // would otherwise count towards n.
  void expectTogether(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    expected_ = n;
    inside_ = 0;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  int inside_ = 0;
  int expected_ = 1;
};

// A listening socket that nobody ever accepts from or answers on.
class SilentListener {
 public:
  // Port 0 in the zeroed address lets the kernel pick a free port, which getsockname then reads
  // back. Once listen is called the kernel completes handshakes by itself up to the backlog, so a
  // client connects successfully and then waits for an answer that never comes.
  explicit SilentListener(int backlog) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, backlog);
  }
  ~SilentListener() {
    for (int fd : fillers_) close(fd);
    close(fd_);
  }
  // Fills the accept queue, so that further connects are never completed.
  void fillQueue() {
    // Non-blocking: once the queue is full a blocking connect would hang here.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    // A non-blocking connect returns at once, normally with EINPROGRESS. The result is not needed,
    // as the socket exists just to take up room in the queue.
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  // Kept open until destruction, since closing them early would end the connections that hold the
  // queue full.
  std::vector<int> fillers_;
};

// A port that was free a moment ago and has no listener now.
int closedPort() {
  // Binds to port 0 to learn a free port number, then closes the socket without ever listening, so
  // a connect to that port is refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new TestServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // Callbacks in these tests capture locals by reference. Dropping what is still pending keeps a
  // request left over from a failed test from writing to variables that no longer exist.
  void TearDown() override { client.shutdown(); }

  // Pumps like the director does, frame by frame, until every callback ran.
  void pumpUntilIdle(std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = Clock::now() + limit;
    while (client.inFlight() > 0 && Clock::now() < end) {
      client.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal assertion leaves just this helper, not the calling test, so callers must still cope
    // with a callback that has not run.
    ASSERT_EQ(client.inFlight(), 0u) << "requests still running after the limit";
  }

  // Turns the callback interface into a blocking call. If no callback arrived within the limit,
  // the test is marked failed and an empty response is returned, so the caller's checks can go on
  // without reading an unset optional.
  HttpResponse fetch(HttpRequest req) {
    std::optional<HttpResponse> got;
    client.send(std::move(req), [&got](const HttpResponse& r) { got = r; });
    pumpUntilIdle();
    EXPECT_TRUE(got.has_value());
    return got.value_or(HttpResponse{});
  }
  HttpResponse get(const std::string& url) {
    HttpRequest req;
    req.url = url;
    return fetch(req);
  }

  static TestServer* server;
  HttpClient& client = HttpClient::instance();
};

TestServer* HttpTest::server = nullptr;

// Copies by iterator range, so zero bytes in the body survive the comparison.
std::string text(const HttpResponse& r) { return std::string(r.body.begin(), r.body.end()); }

}  // namespace

// A 404 or 500 still has ok set and no error: ok tells that an HTTP exchange was completed, and
// the status has to be checked separately.
TEST_F(HttpTest, StatusAndBodyAsServed) {
  struct Case {
    const char* path;
    long status;
    std::string body;
  } cases[] = {
      {"/ok", 200, "hello"},
      {"/missing", 404, "not here"},
      {"/error", 500, "broken"},
      {"/empty", 200, ""},
      {"/zeros", 200, std::string("{\"a\":\0\"b\"}\0\0end", 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResponse r = get(server->url(c.path));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(text(r), c.body);
    EXPECT_EQ(r.body.size(), c.body.size());
    EXPECT_NE(r.headers.find("HTTP/1.1 " + std::to_string(c.status)), std::string::npos) << r.headers;
    EXPECT_NE(r.headers.find("Content-Length"), std::string::npos) << r.headers;
    EXPECT_TRUE(r.error.empty());
  }
}

TEST_F(HttpTest, CallbacksRunOnlyInsidePumpOnTheCallingThread) {
  bool called = false;
  std::thread::id where;
  HttpRequest req;
  req.url = server->url("/ok");
  req.tag = "page-21";
  std::string tag;
  client.send(req, [&](const HttpResponse& r) {
    called = true;
    where = std::this_thread::get_id();
    tag = r.tag;
  });
  // Stays at 1 until the callback has been delivered, even if the transfer itself finished long
  // before.
  EXPECT_EQ(client.inFlight(), 1u);
  // However long the transfer has been done, nothing is delivered without pump.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(called);
  pumpUntilIdle();
  EXPECT_TRUE(called);
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_EQ(tag, "page-21");
}

TEST_F(HttpTest, PostSendsBodyAndHeaders) {
  HttpRequest req;
  req.method = HttpRequest::Method::Post;
  req.url = server->url("/echo");
  req.body = std::string("game=1\0rest", 11) + std::string(5000, 'p');  // zero byte and a larger body
  req.headers = {"X-Test: yes", "Content-Type: application/octet-stream"};
  HttpResponse r = fetch(req);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(text(r), req.body);
  EXPECT_NE(r.headers.find("X-Got-Header: yes"), std::string::npos) << r.headers;
}

TEST_F(HttpTest, TransportFailuresFailCleanly) {
  SilentListener silent(16);
  struct Case {
    const char* what;
    std::string url;
    // A fragment of the expected message. "onnect" leaves out the first letter so that it matches
    // both "Connect" and "connect".
    const char* errorPart;
  } cases[] = {
      {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", "onnect"},
      {"accepts but never answers", silent.url(), "timed out"},
      {"file scheme", "file:///etc/passwd", "only http and https"},
      {"ftp scheme", "ftp://127.0.0.1/x", "only http and https"},
      {"no scheme", "127.0.0.1/ok", "only http and https"},
      {"empty", "", "only http and https"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpRequest req;
    req.url = c.url;
    // Ends the silent listener case after a second. Its connection is established by the kernel,
    // so a connect timeout alone would not stop it.
    req.totalTimeoutSec = 1;
    HttpResponse r = fetch(req);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
  }
}

// The one rule both builds' clients send by: the scheme alone decides, in
// any case.
TEST(HttpUrl, OnlyHttpAndHttpsInAnyCase) {
  // Includes near misses: "httpx" merely begins like a valid scheme, "https:/a" lacks the second
  // slash and "://a" has an empty scheme.
  const std::pair<const char*, bool> cases[] = {
      {"http://a/", true},      {"HTTPS://a/x", true}, {"Http://a", true},     {"https:/a", false},
      {"httpx://a/", false},    {"file:///x", false},  {"ws://a/", false},     {"", false},
      {"://a", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(eng::isHttpUrl(url), ok) << url;
}

TEST_F(HttpTest, UnsupportedSchemeFailsOnTheNextPump) {
  bool called = false;
  HttpRequest req;
  req.url = "gopher://127.0.0.1/";
  client.send(req, [&](const HttpResponse& r) { called = true; });
  EXPECT_FALSE(called);  // never from inside send
  // A refused request counts as in flight like any other until pump delivers its failure, so a
  // loop that waits for zero does not miss the callback.
  EXPECT_EQ(client.inFlight(), 1u);
  client.pump();
  EXPECT_TRUE(called);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpTest, BodyCapAbortsOversizedResponses) {
  // 4 << 20 is 4,194,304 bytes. The limit is inclusive: a body of exactly this size passes and one
  // byte more fails.
  const size_t cap = 4 << 20;
  struct Case {
    std::string path;
    size_t maxBody;
    bool ok;
  } cases[] = {
      {"/size/" + std::to_string(cap), cap, true},            // exactly the cap
      {"/size/" + std::to_string(cap + 1), cap, false},       // announced too big
      {"/stream/" + std::to_string(cap + 1), cap, false},     // found out while reading
      {"/stream/" + std::to_string(cap), cap, true},
      {"/stream/" + std::to_string(64 << 20), cap, false},    // far beyond: aborted early, memory bounded
      {"/size/1000", 999, false},
      {"/size/1000", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " cap " + std::to_string(c.maxBody));
    HttpRequest req;
    req.url = server->url(c.path);
    req.maxBodyBytes = c.maxBody;
    HttpResponse r = fetch(req);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      // The expected length is the number after the last slash, so "/size/1000" must yield 1000
      // bytes.
      EXPECT_EQ(r.body.size(), std::stoul(c.path.substr(c.path.rfind('/') + 1)));
    } else {
      EXPECT_TRUE(r.body.empty());
      EXPECT_EQ(r.body.capacity(), 0u);  // the partial body was released
      EXPECT_NE(r.error.find("larger than " + std::to_string(c.maxBody)), std::string::npos) << r.error;
    }
  }
}

TEST_F(HttpTest, RedirectsOnlyWhenAsked) {
  HttpRequest req;
  req.url = server->url("/redirect");
  HttpResponse plain = fetch(req);
  EXPECT_TRUE(plain.ok);
  EXPECT_EQ(plain.status, 302);
  EXPECT_NE(plain.headers.find("Location: /ok"), std::string::npos) << plain.headers;

  req.followRedirects = true;
  HttpResponse followed = fetch(req);
  EXPECT_TRUE(followed.ok);
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(text(followed), "hello");
  // Only the final response's headers are handed over.
  EXPECT_EQ(followed.headers.find("302"), std::string::npos) << followed.headers;
}

// Were the requests sent one after another, the first would wait out the 10 second grace period
// with a count of 1 and answer "alone". Five times "together" therefore proves that they
// overlapped.
TEST_F(HttpTest, SeveralRequestsInFlightAtOnce) {
  const int n = 5;
  server->expectTogether(n);
  std::vector<std::string> answers;
  for (int i = 0; i < n; ++i) {
    HttpRequest req;
    req.url = server->url("/together");
    client.send(req, [&answers](const HttpResponse& r) { answers.push_back(text(r)); });
  }
  EXPECT_EQ(client.inFlight(), static_cast<size_t>(n));
  pumpUntilIdle();
  EXPECT_EQ(answers, std::vector<std::string>(n, "together"));
}

TEST_F(HttpTest, ConnectTimeoutInForceWhenSentApplies) {
  // A full accept queue leaves new connects hanging: only the connect
  // timeout can end them.
  SilentListener jammed(0);
  // On Linux a backlog of 0 still admits one completed connection. The first filler takes that
  // place, and the second makes sure that none is left.
  jammed.fillQueue();
  jammed.fillQueue();

  client.setConnectTimeout(1);
  HttpRequest req;
  req.url = jammed.url();
  // Together with the 15 second pump limit below, this tells the timeouts apart: the 1 second
  // connect timeout ends the request in time, while the later 30 or this 60 would overrun the
  // limit.
  req.totalTimeoutSec = 60;
  std::optional<HttpResponse> got;
  client.send(req, [&got](const HttpResponse& r) { got = r; });
  client.setConnectTimeout(30);  // too late for the request above
  EXPECT_EQ(client.connectTimeout(), 30);

  pumpUntilIdle(std::chrono::seconds(15));
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->ok);
  EXPECT_NE(got->error.find("onnect"), std::string::npos) << got->error;

  // A request's own connect timeout wins over the client's.
  req.connectTimeoutSec = 1;
  // The client's own setting is 30 seconds by now, longer than fetch's 20 second limit, so
  // finishing in time shows that the request's value was used.
  HttpResponse own = fetch(req);
  EXPECT_FALSE(own.ok);
}

TEST_F(HttpTest, ShutdownDropsPendingCallbacks) {
  SilentListener silent(16);
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    HttpRequest req;
    req.url = silent.url();
    client.send(req, [&calls](const HttpResponse&) { ++calls; });
  }
  // Adds a request refused for its scheme to the three waiting on the network, so shutdown has to
  // drop both kinds.
  HttpRequest bad;
  bad.url = "ftp://x/";
  client.send(bad, [&calls](const HttpResponse&) { ++calls; });
  EXPECT_EQ(client.inFlight(), 4u);
  client.shutdown();
  EXPECT_EQ(client.inFlight(), 0u);
  // Pumping after the shutdown would run any callback that had been left queued.
  client.pump();
  EXPECT_EQ(calls, 0);

  // The client works again afterwards.
  HttpResponse r = get(server->url("/ok"));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(text(r), "hello");
}

TEST_F(HttpTest, CallbackMaySendTheNextRequest) {
  // The text loader retries from inside its completion.
  std::vector<long> statuses;
  HttpRequest first;
  first.url = server->url("/missing");
  client.send(first, [&](const HttpResponse& r) {
    statuses.push_back(r.status);
    HttpRequest retry;
    retry.url = server->url("/ok");
    // Sent while pump is still running the first callback. The new request raises inFlight before
    // the pump loop checks it again, so the loop carries on until the retry has answered too.
    client.send(retry, [&](const HttpResponse& again) { statuses.push_back(again.status); });
  });
  pumpUntilIdle();
  EXPECT_EQ(statuses, (std::vector<long>{404, 200}));
}
