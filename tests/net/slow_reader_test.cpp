// Answers to clients that read slowly: a phone whose link stalls for a few
// seconds in the middle of the game's data still gets every byte, while a
// client that stops reading, or reads below the least rate, is cut off and
// its line in the log says so instead of a plain 200.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "content_server.h"
#include "server_thread.h"
#include "scratch.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;
using Clock = std::chrono::steady_clock;

// Larger than every buffer between the two ends, so the server's writes
// wait on the reader.
constexpr size_t kDataSize = 8 * 1024 * 1024;

std::string dataBytes() {
  std::string bytes(kDataSize, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  return bytes;
}

// A raw loopback connection with a small receive buffer, like a slow link's.
class Reader {
 public:
  explicit Reader(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int small = 32 * 1024;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Reader() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool send(const std::string& text) { return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) > 0; }
  // Up to `limit` more bytes, waiting at most `seconds`; false once the
  // server has closed (or reset) the connection.
  bool read(size_t limit, double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    size_t got = 0;
    while (got < limit) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return true;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[8192];
      const ssize_t n = recv(fd_, buf, std::min(sizeof buf, limit - got), 0);
      if (n <= 0) return false;
      received.append(buf, static_cast<size_t>(n));
      got += static_cast<size_t>(n);
    }
    return true;
  }
  std::string received;

 private:
  int fd_ = -1;
};

class SlowReaders : public ::testing::Test {
 protected:
  void start(int sendWindowMs) {
    std::filesystem::create_directories(dir / "pages");
    std::filesystem::create_directories(dir / "web");
    writeFile(dir / "web/pebbleway.html", "<!doctype html>");
    writeFile(dir / "web/pebbleway.data", data);
    ps::ServerOptions options;
    options.port = 0;
    options.pagesDir = dir / "pages";
    options.webDir = dir / "web";
    options.sendWindowMs = sendWindowMs;
    ASSERT_NO_FATAL_FAILURE(server.start(options));
  }
  std::string lineFor(const std::string& target) {
    for (const std::string& l : server.lines())
      if (l.find("\"GET " + target + " HTTP/1.1\"") != std::string::npos) return l;
    return "";
  }
  // The request's log line, once the server has written it.
  std::string awaitLine(const std::string& target, double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::string line;
    while ((line = lineFor(target)).empty() && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return line;
  }

  TempDir dir{"slow_reader"};
  const std::string data = dataBytes();
  ServerThread server;
};

const char* const kRequest = "GET /pebbleway.data HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

TEST_F(SlowReaders, AStallOfSomeSecondsDoesNotCutTheDownload) {
  ASSERT_NO_FATAL_FAILURE(start(10000));
  Reader r(server.port());
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r.send(kRequest));
  ASSERT_TRUE(r.read(256 * 1024, 5));
  // Longer than any one write used to be allowed to wait.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  while (r.read(1 << 20, 5)) {
  }
  const size_t head = r.received.find("\r\n\r\n");
  ASSERT_NE(head, std::string::npos);
  EXPECT_EQ(r.received.size() - head - 4, data.size());
  EXPECT_TRUE(r.received.compare(head + 4, std::string::npos, data) == 0) << "the data arrived changed";
  const std::string line = awaitLine("/pebbleway.data", 5);
  EXPECT_TRUE(std::regex_search(line, std::regex("\" 200 " + std::to_string(data.size()) + " "))) << line;
}

TEST_F(SlowReaders, AReaderBelowTheLeastRateIsCutAndLoggedAsCut) {
  // A one-second window keeps the test short; the rule is the same at ten.
  ASSERT_NO_FATAL_FAILURE(start(1000));
  struct Case {
    const char* name;
    size_t bytesPerRead;  // 0: stops reading
    int pauseMs;
  };
  const Case cases[] = {
      {"stops reading", 0, 100},
      {"trickles 2 KiB/s", 512, 250},
  };
  for (const Case& k : cases) {
    server.clearLines();
    Reader r(server.port());
    ASSERT_TRUE(r.ok()) << k.name;
    ASSERT_TRUE(r.send(kRequest)) << k.name;
    ASSERT_TRUE(r.read(64 * 1024, 5)) << k.name;
    const auto start = Clock::now();
    bool open = true;
    while (open && Clock::now() - start < std::chrono::seconds(10)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(k.pauseMs));
      if (k.bytesPerRead) open = r.read(k.bytesPerRead, 0.05);
      if (!lineFor("/pebbleway.data").empty()) break;
    }
    const std::string line = awaitLine("/pebbleway.data", 2);
    EXPECT_TRUE(std::regex_search(line, std::regex(R"(" cut 200 after \d+ body bytes )"))) << k.name << ": " << line;
    EXPECT_LT(r.received.size(), data.size()) << k.name;
  }
}

}  // namespace
