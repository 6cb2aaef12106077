/*
 * Gives the network tests blocking loopback sockets and child processes without an HTTP client
 * library in between. The request functions open a connection, write the bytes, collect what comes
 * back and split it into status, head and body; a failed connection yields a default result
 * instead of an error. ChildProcess keeps a pid just as long as the child has not been reaped, and
 * both running() and stop() can do the reaping, so they share pid_ and status_.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

// POSIX leaves this declaration to the program; it is passed on so that the child gets the test's
// environment.
extern char** environ;

namespace net_test {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

}  // namespace

// Binds to port 0, reads back the port the system chose and releases it. Nothing reserves it after
// that, so callers must cope with another process taking it first. Returns -1 on failure.
int freeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr = loopback(0);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

bool waitForPort(int port, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Each try needs a new socket, since one whose connect failed cannot portably be used again.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(port);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

RawAnswer rawRequest(int port, const std::string& method, const std::string& target) {
  RawAnswer answer;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return answer;
  // The five seconds apply to each blocking send or recv, so an answer that keeps arriving is read
  // to its end.
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  sockaddr_in addr = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return answer;
  }
  const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
  size_t sent = 0;
  while (sent < request.size()) {
    ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string raw;
  char buf[8192];
  // "Connection: close" makes the server's close mark the end of the answer, so no length is
  // needed here; a timeout or an error ends the loop too.
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    raw.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  const size_t split = raw.find("\r\n\r\n");
  // rfind with position 0 only tests the start of the text. In "HTTP/1.1 200 OK" the status begins
  // at offset 9 and ends before 12, hence the least size. Otherwise status stays 0.
  if (raw.rfind("HTTP/1.", 0) != 0 || split == std::string::npos || raw.size() < 12) return answer;
  answer.status = std::atoi(raw.c_str() + 9);
  answer.headers = raw.substr(0, split);
  answer.body = raw.substr(split + 4);
  return answer;
}

namespace {

// The whole answers at the front of `raw`, each with its Content-Length
// body; what follows them is left in `raw`.
std::vector<RawAnswer> takeAnswers(std::string& raw) {
  std::vector<RawAnswer> answers;
  for (;;) {
    const size_t split = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.", 0) != 0 || split == std::string::npos) break;
    RawAnswer answer;
    answer.status = std::atoi(raw.c_str() + 9);
    answer.headers = raw.substr(0, split);
    const size_t at = answer.headers.find("Content-Length: ");
    // 16 is the length of "Content-Length: ", matched in exactly this spelling. An answer without
    // it counts as having no body.
    const size_t length = at == std::string::npos ? 0 : std::stoul(answer.headers.substr(at + 16));
    // An incomplete body leaves raw untouched. With split at 100 and a length of 20, 124 bytes are
    // needed; at 110 the loop stops and the answer is not taken.
    if (raw.size() < split + 4 + length) break;
    answer.body = raw.substr(split + 4, length);
    // Brings the next answer on the same connection to the front, where the prefix test expects
    // it.
    raw.erase(0, split + 4 + length);
    answers.push_back(answer);
  }
  return answers;
}

}  // namespace

RawExchange rawExchange(int port, const std::string& bytes, double seconds, size_t expected) {
  RawExchange result;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return result;
  sockaddr_in addr = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return result;
  }
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string raw;
  using Clock = std::chrono::steady_clock;
  Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (bool shortened = false;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above, which decides
    // whether to go on.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[8192];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    // A reset counts as closed just like an orderly end.
    if (n <= 0) {
      result.closed = true;
      break;
    }
    raw.append(buf, static_cast<size_t>(n));
    // takeAnswers removes what it parses, so the count is made on a copy and raw stays whole for
    // the final split.
    std::string copy = raw;
    if (!shortened && expected > 0 && takeAnswers(copy).size() >= expected) {
      // Long enough for an answer that should not come to show up.
      end = std::min<Clock::time_point>(end, Clock::now() + std::chrono::milliseconds(300));
      shortened = true;
    }
  }
  close(fd);
  result.answers = takeAnswers(raw);
  result.rest = raw;
  return result;
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& outFile,
                         const std::string& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!errFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawn expects a null pointer after the last argument. The other pointers refer to argv's
  // strings, which outlive the call.
  args.push_back(nullptr);
  pid_t pid = -1;
  // Does not search PATH, so argv[0] has to be a path to the executable. The result is an error
  // number, 0 on success.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  pid_ = pid;
  status_ = -1;
  return true;
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // WNOHANG returns 0 while the child lives. Once it is reaped the system may reuse the pid, so
  // pid_ is cleared and stop() will not signal a stranger.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    pid_ = -1;
    return false;
  }
  return true;
}

int ChildProcess::stop(double grace) {
  // Never started or already reaped: nothing to signal, so the last known status is returned, or
  // -1.
  if (pid_ <= 0) return status_;
  kill(pid_, SIGTERM);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(grace);
  int status = 0;
  for (;;) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid_, SIGKILL);
      // May block, because SIGKILL cannot be caught or ignored; it also keeps the child from
      // staying a zombie.
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  status_ = status;
  return status;
}

std::string headerOf(const RawAnswer& a, const std::string& name) {
  std::string lowered;
  for (char c : a.headers) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The leading line break ties the name to the start of a line, so "Length" does not match inside
  // "Content-Length". Lowering keeps every offset, so a position in lowered also holds in
  // a.headers.
  std::string key = "\r\n";
  for (char c : name) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  key += ":";
  const size_t at = lowered.find(key);
  if (at == std::string::npos) return "";
  size_t from = at + key.size();
  while (from < a.headers.size() && a.headers[from] == ' ') ++from;
  // The last header has no line break after it; find then gives npos, and substr cuts the huge
  // count down to the end of the text.
  return a.headers.substr(from, a.headers.find("\r\n", from) - from);
}

}  // namespace net_test
