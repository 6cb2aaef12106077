/*
 * Moves the bytes of one connection through a small receive buffer and a non-blocking send loop,
 * with poll() behind each wait. read(), readLine(), peek() and skip() take from the buffer and
 * call fill() once it is empty; fill() and write() turn to waitFor() only when the socket has
 * nothing to give or no room to take. beginRequest() must come before each request, since it sets
 * the deadline and clears the flags that reading and writing leave behind for the caller.
 */
#include "deadline_stream.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pebbleway_server {

namespace {

// How often a waiting read looks whether the server is stopping.
constexpr auto kStopCheck = std::chrono::milliseconds(100);

// A failed conversion leaves ip and port as they were. NI_NUMERICHOST keeps this to formatting the
// address, with no name query that could block.
void addressOf(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
    return;
  ip = host;
  if (addr.ss_family == AF_INET)
    port = ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
  else if (addr.ss_family == AF_INET6)
    port = ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
}

}  // namespace

DeadlineStream::DeadlineStream(int fd, Clock::duration readTimeout, SendRate sendRate, std::function<bool()> stopping)
    : fd_(fd), readTimeout_(readTimeout), sendRate_(sendRate), stopping_(std::move(stopping)) {}

// Leaves the buffer alone, as it may already hold the start of this request. The send window needs
// no reset here: the first write() opens it.
void DeadlineStream::beginRequest(Clock::time_point deadline) {
  deadline_ = deadline;
  timedOut_ = false;
  answered_ = false;
  awaitingStatus_ = true;
  status_ = 0;
  sendFailed_ = false;
  bodySent_ = 0;
}

int DeadlineStream::waitFor(short events, Clock::time_point until, bool stoppable) const {
  for (;;) {
    if (stoppable && stopping_ && stopping_()) return -1;
    // Looked at once even when the time is up: what has arrived counts.
    const auto left = std::max<Clock::duration>(until - Clock::now(), Clock::duration::zero());
    // Waits go in slices of at most 100 ms so that a stop is noticed: with 250 ms left the polls
    // last 100, 100 and 50.
    const auto slice = std::min<Clock::duration>(left, kStopCheck);
    // Rounded up, so a wait never ends just short of its limit and spins.
    const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
    pollfd p{fd_, events, 0};
    const int n = ::poll(&p, 1, ms);
    // A hangup or error counts as ready, so that the recv or send that follows reports it.
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) ? 1 : -1;
    if (n < 0 && errno != EINTR) return -1;
    if (n == 0 && Clock::now() >= until) return 0;
  }
}

bool DeadlineStream::waitForRequest(Clock::time_point idleEnd) {
  if (begin_ < end_) return true;
  const int ready = waitFor(POLLIN, std::min(idleEnd, deadline_), true);
  // Running out of idle time alone is no timeout; the flag is set only once the request's own
  // deadline has passed.
  if (ready == 0 && Clock::now() >= deadline_) timedOut_ = true;
  return ready > 0;
}

ssize_t DeadlineStream::fill() {
  const auto readEnd = Clock::now() + readTimeout_;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, MSG_DONTWAIT);
    if (n >= 0) {
      begin_ = 0;
      end_ = static_cast<size_t>(n);
      return n;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    // Nothing there yet: only now do the limits apply.
    const auto now = Clock::now();
    if (now >= deadline_) {
      timedOut_ = true;
      return -1;
    }
    if (now >= readEnd) return -1;
    // A wait that ran out (0) goes round again for one last recv before the limits above end the
    // read.
    if (waitFor(POLLIN, std::min(deadline_, readEnd), true) < 0) return -1;
  }
}

ssize_t DeadlineStream::read(char* ptr, size_t size) {
  if (begin_ == end_) {
    const ssize_t n = fill();
    if (n <= 0) return n;
  }
  const size_t n = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_ + begin_, n);
  begin_ += n;
  return static_cast<ssize_t>(n);
}

bool DeadlineStream::readLine(std::string& line, size_t limit) {
  line.clear();
  while (line.size() < limit) {
    if (begin_ == end_ && fill() <= 0) return false;
    // The newline counts towards the limit: with limit 8, "GET /abc" and its newline give eight
    // characters and false, the newline staying in the buffer.
    const size_t take = std::min(end_ - begin_, limit - line.size());
    const char* start = buffer_ + begin_;
    const void* newline = std::memchr(start, '\n', take);
    const size_t n = newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) + 1 : take;
    line.append(start, n);
    begin_ += n;
    if (newline) return true;
  }
  return false;
}

bool DeadlineStream::peek(char& c) {
  if (begin_ == end_ && fill() <= 0) return false;
  c = buffer_[begin_];
  return true;
}

bool DeadlineStream::skip(uint64_t size) {
  while (size > 0) {
    if (begin_ == end_ && fill() <= 0) return false;
    // Skipping 5000 with 4096 buffered drops those, refills, then drops 904; bytes beyond that
    // stay for the next reader.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, end_ - begin_));
    begin_ += n;
    size -= n;
  }
  return true;
}

void DeadlineStream::drainBeforeClose(Clock::duration time, size_t limit) {
  ::shutdown(fd_, SHUT_WR);
  const auto end = Clock::now() + time;
  size_t dropped = end_ - begin_;
  begin_ = end_ = 0;
  while (dropped < limit && waitFor(POLLIN, end, true) > 0) {
    const ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return;
    dropped += static_cast<size_t>(n);
  }
}

void DeadlineStream::noteSent(size_t n) {
  windowBytes_ += n;
  // With the default 10240 bytes, sends of 6000 and 5000 reach 11000 and open a new window at
  // zero; the surplus is not carried over.
  if (windowBytes_ < sendRate_.bytes) return;
  windowStart_ = Clock::now();
  windowBytes_ = 0;
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
  bool head = false;
  if (!answered_) {
    // The answer's time starts with its first byte, not with the request.
    windowStart_ = Clock::now();
    windowBytes_ = 0;
  }
  answered_ = true;
  // Interim answers (100 Continue) come first; the status that counts is
  // the one after them.
  if (awaitingStatus_ && size >= 12 && std::memcmp(ptr, "HTTP/1.", 7) == 0) {
    // In "HTTP/1.1 200 OK" the code sits at offsets 9 to 11, hence the 12 bytes needed. A 100
    // leaves awaitingStatus_ set for the next head; a 200 clears it, so a body that begins with
    // the same text is not taken for a head.
    status_ = std::atoi(std::string(ptr + 9, 3).c_str());
    awaitingStatus_ = status_ < 200;
    head = true;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      // Counted per send, so an answer that fails midway still leaves the amount that went out.
      if (!head) bodySent_ += static_cast<uint64_t>(n);
      noteSent(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // An answer under way is finished even while the server stops.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(POLLOUT, sendWindowEnd(), false) > 0) continue;
    sendFailed_ = true;
    return -1;
  }
  return static_cast<ssize_t>(done);
}

bool DeadlineStream::is_readable() const {
  return begin_ < end_ || waitFor(POLLIN, std::min(deadline_, Clock::now() + readTimeout_), true) > 0;
}

bool DeadlineStream::is_writable() const {
  // Before an answer's first byte its window has not opened yet.
  const auto until = answered_ ? sendWindowEnd() : Clock::now() + sendRate_.window;
  if (waitFor(POLLOUT, until, false) > 0) return true;
  sendFailed_ = true;
  return false;
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) addressOf(addr, len, ip, port);
}

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) addressOf(addr, len, ip, port);
}

}  // namespace pebbleway_server
