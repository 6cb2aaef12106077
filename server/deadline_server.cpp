#include "deadline_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "connection_pool.h"
#include "deadline_stream.h"
#include "request_head.h"

namespace pebbleway_server {

namespace {

using Clock = DeadlineStream::Clock;

thread_local const DeadlineStream* tStream = nullptr;
thread_local const RequestHead* tHead = nullptr;

// Lets a refused client read its answer before the connection closes;
// short, as the worker is held meanwhile.
constexpr auto kDrainTime = std::chrono::milliseconds(200);
constexpr size_t kDrainLimit = 256 * 1024;

// After these the client's framing, or the server, cannot be trusted with
// another request on the connection; the nginx site closes after the same.
bool endsConnection(int status) {
  return status == 400 || status == 408 || status == 413 || status == 414 || status == 431 || status >= 500;
}

Clock::duration timeout(time_t sec, time_t usec) { return std::chrono::seconds(sec) + std::chrono::microseconds(usec); }

}  // namespace

DeadlineServer::DeadlineServer(size_t workers, std::chrono::milliseconds requestTimeout)
    : requestTimeout_(requestTimeout) {
  new_task_queue = [this, workers] {
    auto* pool = new ConnectionPool(workers);
    pool->limitOpen(maxOpen_);
    pool_ = pool;
    return pool;
  };
}

bool DeadlineServer::requestTimedOut() { return tStream && tStream->timedOut(); }

bool DeadlineServer::answerCut() { return tStream && tStream->sendFailed(); }

uint64_t DeadlineServer::bodyBytesSent() { return tStream ? tStream->bodyBytesSent() : 0; }

int DeadlineServer::headRefusal() { return tHead ? tHead->refusal : 0; }

bool DeadlineServer::rangeAsked(std::string& value) {
  if (!tHead || !tHead->hasRange) return false;
  value = tHead->range;
  return true;
}

std::string DeadlineServer::ifRange() { return tHead ? tHead->ifRange : ""; }

bool DeadlineServer::bodyTooLarge() const {
  return tHead && tHead->body == RequestHead::Body::Length && tHead->length > payload_max_length_;
}

bool DeadlineServer::currentClient(std::string& ip, int& port) {
  if (!tStream) return false;
  tStream->get_remote_ip_and_port(ip, port);
  return true;
}

void DeadlineServer::refuse(socket_t sock) {
  // Written without waiting: the accepting thread must not be held up by
  // the client it turns away.
  static const char kAnswer[] =
      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 32\r\n"
      "Retry-After: 1\r\nConnection: close\r\n\r\n{\"error\":\"too many connections\"}";
  ::send(sock, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (refusalLog_) {
    DeadlineStream stream(sock, {}, {}, nullptr);
    std::string ip;
    int port = 0;
    stream.get_remote_ip_and_port(ip, port);
    ConnectionPool* pool = pool_;
    refusalLog_(ip, port, pool ? pool->open() : 0);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

bool DeadlineServer::process_and_close_socket(socket_t sock) {
  if (ConnectionPool::refusing()) {
    refuse(sock);
    return false;
  }
  // Headers and body go out in separate writes; without this the body waits
  // for the client's delayed acknowledgement.
  int yes = 1;
  setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);

  DeadlineStream stream(sock, timeout(read_timeout_sec_, read_timeout_usec_),
                        sendRate_,
                        [this] { return svr_sock_ == INVALID_SOCKET; });
  tStream = &stream;
  const auto keepAlive = std::chrono::seconds(keep_alive_timeout_sec_);
  Clock::time_point start = ConnectionPool::queuedAt();
  bool served = false;
  for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
    const bool first = left == keep_alive_max_count_;
    stream.beginRequest(start + requestTimeout_);
    const bool arrived = stream.waitForRequest(start + keepAlive);
    bool ok = false, closed = false;
    ConnectionPool* pool = pool_;
    const bool last = left == 1 || (pool && pool->backlogged());
    RequestHead head;
    bool refused = false;
    if (arrived) {
      readRequestHead(stream, head);
      refused = !head.complete || head.refusal || head.lineTooLong;
      tHead = &head;
      HeadStream request(stream, head);
      ok = process_request(request, last || refused, closed, nullptr);
      tHead = nullptr;
    }
    if (stream.timedOut()) {
      // An answered one had its line from the logger; a later request that
      // never began is only an idle keep-alive connection.
      if (deadlineLog_ && !stream.answered() && (arrived || first)) {
        std::string ip;
        int port = 0;
        stream.get_remote_ip_and_port(ip, port);
        deadlineLog_(ip, port);
      }
      break;
    }
    served = served || ok;
    // After a refused or failed request, what else the client sent cannot
    // be told apart from a next request, so nothing more is read as one.
    const bool trusted = arrived && ok && !refused && !endsConnection(stream.answerStatus());
    if (trusted && !closed && !last) {
      if (dropRequestBody(stream, head, payload_max_length_)) {
        start = Clock::now();
        continue;
      }
    } else if (stream.answered() && (!trusted || head.body != RequestHead::Body::None)) {
      stream.drainBeforeClose(kDrainTime, kDrainLimit);
    }
    break;
  }
  tStream = nullptr;
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return served;
}

}  // namespace pebbleway_server
