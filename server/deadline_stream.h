#pragma once
// One accepted connection as the HTTP library reads and writes it, with a
// deadline for the request as a whole. The library's own socket stream
// limits each read on its own, so a client that trickles a byte every few
// seconds keeps a worker forever; here every read also stops at the
// deadline. Bytes that have already arrived are always taken, however late,
// so a request that waited its turn in the queue is still served.
//
// Answers go the other way: a phone on a slow or stalling link reads a
// large file for minutes, so an answer is not given one time limit but a
// least rate. It goes on as long as the client takes `SendRate::bytes` in
// every `SendRate::window`, and stops only when a window passes with less.
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace pebbleway_server {

struct SendRate {
  size_t bytes = 10 * 1024;
  std::chrono::steady_clock::duration window = std::chrono::seconds(10);
};

class DeadlineStream : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // `stopping` is asked while a read waits; true ends the wait as a failure.
  DeadlineStream(int fd, Clock::duration readTimeout, SendRate sendRate, std::function<bool()> stopping);

  // The next request must have arrived by `deadline`.
  void beginRequest(Clock::time_point deadline);
  // Waits for the first byte of the next request until `idleEnd` or the
  // deadline, whichever comes first. False when none came (or the
  // connection closed or the server is stopping).
  bool waitForRequest(Clock::time_point idleEnd);
  // The deadline passed before the request was complete.
  bool timedOut() const { return timedOut_; }
  // Something was written for the current request (an answer was sent).
  bool answered() const { return answered_; }
  // The status of the answer written for the current request (the last
  // one after any interim 1xx); 0 before one was written.
  int answerStatus() const { return status_; }
  // A write of the current answer failed: the client went away or took
  // less than the least rate. What it got was cut short.
  bool sendFailed() const { return sendFailed_; }
  // Bytes of the current answer written after its head.
  uint64_t bodyBytesSent() const { return bodySent_; }

  // Takes one line, its '\n' included, without reading past it, so what
  // follows stays for the next request. False when the line did not end
  // within `limit` bytes (what came is in `line`), or the stream failed.
  bool readLine(std::string& line, size_t limit);
  // The next byte without taking it; false when none comes.
  bool peek(char& c);
  // Reads and drops `size` bytes. False when they did not all come.
  bool skip(uint64_t size);
  // After the answer that ends the connection: reads and drops what the
  // client still sends, for at most `time`, so closing with unread bytes
  // does not reset the connection before the client has read its answer.
  void drainBeforeClose(Clock::duration time, size_t limit);

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return fd_; }

 private:
  // 1 when the socket is ready for `events`, 0 once `until` has passed,
  // -1 on error or, with `stoppable`, when the server is stopping.
  int waitFor(short events, Clock::time_point until, bool stoppable) const;
  // Refills the buffer: bytes read, 0 at end of stream, -1 on failure.
  ssize_t fill();

  int fd_;
  // When the client may have taken the current window's bytes at the latest.
  Clock::time_point sendWindowEnd() const { return windowStart_ + sendRate_.window; }
  // Counts bytes the client took towards the window, opening a new one
  // once this one has its share.
  void noteSent(size_t n);

  Clock::duration readTimeout_;
  SendRate sendRate_;
  Clock::time_point windowStart_{};
  size_t windowBytes_ = 0;
  mutable bool sendFailed_ = false;
  uint64_t bodySent_ = 0;
  std::function<bool()> stopping_;
  Clock::time_point deadline_ = Clock::time_point::max();
  bool timedOut_ = false;
  bool answered_ = false;
  bool awaitingStatus_ = true;
  int status_ = 0;
  // Kept across requests on the connection, so pipelined bytes survive.
  char buffer_[4096];
  size_t begin_ = 0;
  size_t end_ = 0;
};

}  // namespace pebbleway_server
