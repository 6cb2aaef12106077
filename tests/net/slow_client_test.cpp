// Clients that send their request a byte at a time, and never finish, must
// not take the content server from everyone else: each such connection is
// closed once its allowance is spent, a normal client is answered soon
// after, and keep-alive clients that ask quickly keep their connection for
// as long as they like, unless others are waiting for a worker.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "content_server.h"
#include "server_thread.h"
#include "loopback.h"
#include "page_name.h"
#include "scratch.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;
using Clock = std::chrono::steady_clock;

constexpr int kWorkers = 4;
constexpr int kAllowanceSec = 1;
// Many more than there are workers: they queue, and their time runs there.
constexpr int kSlowClients = 100;
// How long a normal client may wait while slow ones hold every worker: the
// allowance, then a little for a worker to come free.
constexpr double kAnswerBoundSec = kAllowanceSec + 2.0;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
Clock::time_point secondsFromNow(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A raw loopback connection; reads wait at most `seconds`.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool send(const std::string& data) {
    return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
  }
  // Everything until the peer closes; false when it has not closed within
  // `seconds`.
  bool readToEnd(double seconds, std::string& out) {
    const Clock::time_point end = secondsFromNow(seconds);
    for (;;) {
      char buf[4096];
      const ssize_t n = readSome(buf, sizeof buf, end);
      if (n == 0) return true;
      if (n < 0) return false;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  // One answer with a Content-Length body; status 0 when none came whole
  // within `seconds`. `closing`: the answer ends the connection.
  int readAnswer(double seconds, std::string& body, bool* closing = nullptr) {
    const Clock::time_point end = secondsFromNow(seconds);
    size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
      if (!readMore(end)) return 0;
    const std::string head = pending_.substr(0, headEnd);
    const size_t at = head.find("Content-Length: ");
    if (at == std::string::npos) return 0;
    const size_t length = std::stoul(head.substr(at + 16));
    while (pending_.size() < headEnd + 4 + length)
      if (!readMore(end)) return 0;
    body = pending_.substr(headEnd + 4, length);
    if (closing) *closing = head.find("Connection: close") != std::string::npos;
    pending_.erase(0, headEnd + 4 + length);
    return head.size() > 12 ? std::atoi(head.c_str() + 9) : 0;
  }

 private:
  ssize_t readSome(char* buf, size_t size, Clock::time_point end) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return -1;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = recv(fd_, buf, size, 0);
      return n < 0 ? 0 : n;  // a reset is a close too
    }
  }
  bool readMore(Clock::time_point end) {
    char buf[4096];
    const ssize_t n = readSome(buf, sizeof buf, end);
    if (n > 0) pending_.append(buf, static_cast<size_t>(n));
    return n > 0;
  }

  int fd_ = -1;
  std::string pending_;
};

class SlowClients : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(pages);
    writeFile(pages + "/" + ps::pageFileName(21), fixturePage(21));
    ps::ServerOptions options;
    options.port = 0;
    options.pagesDir = pages;
    options.threads = kWorkers;
    options.requestTimeout = kAllowanceSec;
    ASSERT_NO_FATAL_FAILURE(server.start(options));
  }
  size_t linesMatching(const std::string& pattern) {
    const std::regex re(pattern);
    size_t n = 0;
    for (const std::string& l : server.lines()) n += std::regex_search(l, re);
    return n;
  }

  TempDir dir{"slow"};
  std::string pages = dir / "pages";
  ServerThread server;
};

TEST_F(SlowClients, AreCutOffAndDoNotStarveANormalClient) {
  // In the two ways a request can stall: inside the request line, and
  // inside the headers after it.
  struct Slow {
    std::unique_ptr<Connection> connection;
    std::string text;  // sent one byte per tick after the part sent at once
    bool inHeaders;
    Clock::time_point opened;
    std::string answer;
    bool closed = false;
    double closedAfter = 0;
  };
  std::vector<Slow> slow(kSlowClients);
  for (size_t i = 0; i < slow.size(); ++i) {
    Slow& s = slow[i];
    s.inHeaders = i % 2 == 1;
    s.connection = std::make_unique<Connection>(server.port());
    ASSERT_TRUE(s.connection->ok());
    s.opened = Clock::now();
    if (s.inHeaders) {
      ASSERT_TRUE(s.connection->send("GET /pages/page_21.txt HTTP/1.1\r\n"));
    }
    s.text = s.inHeaders ? "Host: 127.0.0.1\r\nX-Slow: " + std::string(64, 'a')
                         : "GET /MiniGame/quarryservice/getpebbleway?page=" + std::string(64, '2');
  }
  // Long enough that, without a deadline, the normal client below would
  // still be waiting when its bound is up.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    for (size_t tick = 0; !done && secondsSince(slow[0].opened) < kAnswerBoundSec + 1; ++tick) {
      for (Slow& s : slow) s.connection->send(s.text.substr(tick % s.text.size(), 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // every worker holds a slow one

  const auto asked = Clock::now();
  const RawAnswer link = rawRequest(server.port(), "GET", "/MiniGame/quarryservice/getpebbleway?page=21");
  const double linkSec = secondsSince(asked);
  EXPECT_EQ(link.status, 200);
  EXPECT_NE(link.body.find("/pages/page_21.txt"), std::string::npos) << link.body;
  EXPECT_LE(linkSec, kAnswerBoundSec) << "the page link took " << linkSec << " s";

  for (Slow& s : slow) {
    s.closed = s.connection->readToEnd(kAnswerBoundSec + 1 - secondsSince(s.opened), s.answer);
    s.closedAfter = secondsSince(s.opened);
  }
  done = true;
  trickle.join();
  for (size_t i = 0; i < slow.size(); ++i) {
    const Slow& s = slow[i];
    EXPECT_TRUE(s.closed) << "slow client " << i << " still open after " << s.closedAfter << " s";
    EXPECT_LE(s.closedAfter, kAnswerBoundSec) << "slow client " << i;
    if (s.inHeaders) {
      EXPECT_EQ(s.answer.rfind("HTTP/1.1 408 ", 0), 0u) << "slow client " << i << " got: " << s.answer;
    } else {
      EXPECT_EQ(s.answer, "") << "slow client " << i << ": nothing to answer before a request line";
    }
  }
  // One line for each, naming the client: the answered ones as requests,
  // the others as closes.
  // Each line starts with its time (RFC 3339, UTC).
  const std::string time = R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )";
  EXPECT_EQ(linesMatching(time + R"(127\.0\.0\.1:\d+ "GET /pages/page_21\.txt HTTP/1\.1" 408 )"), slow.size() / 2);
  EXPECT_EQ(linesMatching(time + R"(127\.0\.0\.1:\d+ closed: no complete request within 1 s$)"), slow.size() / 2);
}

TEST_F(SlowClients, KeepAliveClientsAskingQuicklyKeepTheirConnection) {
  // Each keeps asking for well past the allowance; every pause is shorter
  // than it, so each request is on time and none may be cut off.
  constexpr int kClients = kWorkers / 2;
  constexpr int kRequests = 25;
  const std::string page = fixturePage(21);
  std::vector<std::thread> clients;
  std::vector<int> answered(kClients, 0);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      Connection connection(server.port());
      for (int r = 0; r < kRequests; ++r) {
        const std::string target = r % 2 ? "/pages/page_21.txt" : "/MiniGame/quarryservice/getpebbleway?page=21";
        if (!connection.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return;
        std::string body;
        if (connection.readAnswer(kAllowanceSec, body) != 200) return;
        if (r % 2 && body != page) return;
        ++answered[c];
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  for (std::thread& t : clients) t.join();
  for (int c = 0; c < kClients; ++c) EXPECT_EQ(answered[c], kRequests) << "keep-alive client " << c;
  EXPECT_EQ(linesMatching("closed:"), 0u);
}

TEST_F(SlowClients, KeepAliveClientsLetOthersHaveAWorker) {
  // As many keep-alive clients as workers, each asking for longer than a
  // normal client should wait; they may be told to reconnect, never refused.
  constexpr int kRequests = 25;
  const std::string page = fixturePage(21);
  std::vector<std::thread> clients;
  std::vector<int> answered(kWorkers, 0);
  for (int c = 0; c < kWorkers; ++c) {
    clients.emplace_back([&, c] {
      auto connection = std::make_unique<Connection>(server.port());
      for (int r = 0; r < kRequests; ++r) {
        if (!connection->send("GET /pages/page_21.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) return;
        std::string body;
        bool closing = false;
        if (connection->readAnswer(kAnswerBoundSec, body, &closing) != 200 || body != page) return;
        ++answered[c];
        if (closing) connection = std::make_unique<Connection>(server.port());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every worker holds one
  const auto asked = Clock::now();
  const RawAnswer a = rawRequest(server.port(), "GET", "/pages/page_21.txt");
  const double waited = secondsSince(asked);
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(a.status, 200);
  EXPECT_LE(waited, kAllowanceSec) << "a normal client waited " << waited << " s for a worker";
  for (int c = 0; c < kWorkers; ++c) EXPECT_EQ(answered[c], kRequests) << "keep-alive client " << c;
}

}  // namespace
