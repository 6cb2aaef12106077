#pragma once
// The HTTP client on libcurl. Transfers run on one worker thread (the curl
// multi interface, so many requests are in flight at once); their results are
// queued and handed to the callbacks only from pump(), which the director
// calls once per frame on the main thread. This is the one HTTP seam of the
// engine: a web build replaces this pair.
//
// Bounds that every request gets: only http and https, redirects only when
// asked, a body cap (the transfer is aborted the moment it is exceeded) and a
// total-time cap.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

struct HttpResponse {
  bool ok = false;         // a complete HTTP response arrived (any status)
  long status = 0;         // HTTP status code, 0 when none arrived
  std::vector<char> body;  // body bytes, zero bytes kept
  std::string headers;     // header lines of the (final) response as received
  std::string error;       // why it failed; empty when ok
  std::string tag;         // the request's tag
};

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::vector<std::string> headers;  // "Name: value" lines
  std::string body;                  // POST data (may hold zero bytes)
  // <= 0: the client's connect timeout as it stands when send() is called.
  long connectTimeoutSec = 0;
  long totalTimeoutSec = 60;  // <= 0 means the default cap of 60 s
  size_t maxBodyBytes = 4 << 20;
  bool followRedirects = false;
  std::string tag;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  static HttpClient& instance();

  // The connect timeout applied to requests that do not set their own. It is
  // read when a request is sent, so changing it afterwards affects only the
  // requests sent later.
  void setConnectTimeout(long seconds);
  long connectTimeout() const;

  // Never blocks. Anything but an http or https URL fails at once; that
  // failure, like every other result, is delivered by a later pump().
  void send(HttpRequest req, Callback done);
  // Main thread, once per frame: runs the callbacks of finished requests.
  void pump();
  // Requests sent whose callback has not run yet.
  size_t inFlight() const;
  // Stops the worker, aborts running transfers and drops their callbacks.
  // A later send() starts a new worker.
  void shutdown();

  ~HttpClient();

 private:
  struct Job;
  HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  void startWorkerLocked();
  void workerLoop();
  void finish(std::unique_ptr<Job> job);

  mutable std::mutex mutex_;
  std::deque<std::unique_ptr<Job>> incoming_;  // sent, not yet picked up by the worker
  std::deque<std::unique_ptr<Job>> done_;      // finished, waiting for pump()
  std::thread worker_;
  bool stopping_ = false;
  void* multi_ = nullptr;  // CURLM*, owned by the worker while it runs
  std::atomic<long> connectTimeout_{30};
  size_t inFlight_ = 0;
  unsigned generation_ = 0;  // bumped by shutdown()
};

}  // namespace eng
