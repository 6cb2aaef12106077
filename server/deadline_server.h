#pragma once
// The HTTP server with a deadline for every request: a connection whose
// request has not fully arrived within the allowance of its start (its
// accept for the first request, the end of the previous answer for the
// next) is closed, and so is a keep-alive connection idle past the library's
// keep-alive timeout. A worker is therefore never held longer than the
// allowance by a client that sends slowly or not at all. While connections
// wait for a worker, an answer ends its keep-alive connection, so one
// client asking again and again cannot keep a worker from the others.
//
// The library's own connection loop is private and is replaced here whole;
// each request is still read, routed and answered by the library.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include "deadline_stream.h"

namespace pebbleway_server {

class ConnectionPool;

class DeadlineServer : public httplib::Server {
 public:
  // The address of a client whose connection was closed for running out of
  // time before the library answered anything.
  using DeadlineLogFn = std::function<void(const std::string& ip, int port)>;

  // `workers` connections are served at once; later ones wait their turn
  // in the order they came, their time running.
  DeadlineServer(size_t workers, std::chrono::milliseconds requestTimeout);

  void setDeadlineLogger(DeadlineLogFn log) { deadlineLog_ = std::move(log); }
  // The least rate a client must read an answer at (see deadline_stream.h).
  // Set before listening.
  void setSendRate(SendRate rate) { sendRate_ = rate; }
  // At most `maxOpen` connections open at once; one more is answered 503
  // and closed at once, and `log` is told (with the number open). Set
  // before listening.
  using RefusalLogFn = std::function<void(const std::string& ip, int port, size_t open)>;
  void limitConnections(size_t maxOpen, RefusalLogFn log) {
    maxOpen_ = maxOpen;
    refusalLog_ = std::move(log);
  }

  // From the error handler or logger of a request on this thread: the
  // request was cut short by its deadline. Its answer is the connection's
  // last.
  static bool requestTimedOut();
  // From the logger: the answer on this thread was cut short (the client
  // went away or read too slowly), and how much of its body went out.
  static bool answerCut();
  static uint64_t bodyBytesSent();
  // From the pre-routing handler: the status its head's framing calls for
  // instead of an answer (see RequestHead::refusal), or 0.
  static int headRefusal();
  // From a handler: the Range header of the request on this thread, which
  // the library is not shown (see request_head.h); false when none came.
  static bool rangeAsked(std::string& value);
  // Its If-Range header, "" when none came.
  static std::string ifRange();
  // The request announces a body longer than the payload limit.
  bool bodyTooLarge() const;
  // The client of the connection served on this thread; false outside one.
  // The library fills in a request's address only once its headers are
  // read, so an answer to broken or late headers needs this.
  static bool currentClient(std::string& ip, int& port);

 private:
  bool process_and_close_socket(socket_t sock) override;

  std::chrono::milliseconds requestTimeout_;
  SendRate sendRate_;
  // Set by the listening loop before the first connection comes; only
  // read while a connection is served, when the pool is alive.
  std::atomic<ConnectionPool*> pool_{nullptr};
  DeadlineLogFn deadlineLog_;
  size_t maxOpen_ = static_cast<size_t>(-1);
  RefusalLogFn refusalLog_;
  void refuse(socket_t sock);
};

}  // namespace pebbleway_server
