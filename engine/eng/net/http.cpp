/*
 * Runs HTTP requests on one background thread and hands the results back on the thread that calls
 * pump. A request travels as a Job: send queues it in incoming_, workerLoop moves it into its own
 * map while curl transfers it, finish puts it in done_, and pump runs its callback. The queues,
 * the in-flight count and the stop flag are shared under mutex_, while a running Job belongs to
 * the worker alone. shutdown joins the worker and drops whatever is left, and a later send starts
 * afresh.
 */
#include "eng/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>

#include "eng/net/curl_library.h"
#include "eng/net/http_url.h"

namespace eng {
namespace {

constexpr long kDefaultTotalTimeoutSec = 60;
constexpr size_t kMaxHeaderBytes = 64 * 1024;

// Only reached once a request has loaded the library.
const CurlLibrary& curl() { return *loadedCurl(); }

}  // namespace

// One request with its callback, response and curl handles. Curl keeps raw pointers into it (the
// error buffer, the post body, the object itself), so a Job stays at one heap address and is
// passed around by unique_ptr.
struct HttpClient::Job {
  HttpRequest req;
  Callback done;
  HttpResponse resp;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  bool bodyTooLarge = false;
  bool headersTooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {0};

  // The header list goes after the handle that refers to it.
  ~Job() {
    if (easy) curl().easyCleanup(easy);
    if (headerList) curl().slistFreeAll(headerList);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    Job* job = static_cast<Job*>(self);
    size_t n = size * count;
    // Compares with the room left rather than adding the sizes, so nothing can wrap around. With a
    // limit of 100 and 90 bytes held, a chunk of 20 exceeds the remaining 10 and stops the
    // transfer.
    if (n > job->req.maxBodyBytes - std::min(job->req.maxBodyBytes, job->resp.body.size())) {
      job->bodyTooLarge = true;
      return 0;  // anything short of n aborts the transfer
    }
    job->resp.body.insert(job->resp.body.end(), data, data + n);
    return n;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    Job* job = static_cast<Job*>(self);
    size_t n = size * count;
    // A new status line starts a new response (an interim 100 or a followed
    // redirect): only the final response's headers are kept.
    if (n >= 5 && std::equal(data, data + 5, "HTTP/")) job->resp.headers.clear();
    // The cap counts the headers of the current response only, because the clear above comes
    // first.
    if (job->resp.headers.size() + n > kMaxHeaderBytes) {
      job->headersTooLarge = true;
      return 0;
    }
    job->resp.headers.append(data, n);
    return n;
  }

  // Builds the easy handle; false (with resp.error set) when that fails.
  bool prepare() {
    easy = curl().easyInit();
    if (!easy) {
      resp.error = "can not create a transfer";
      return false;
    }
    curl().easySetopt(easy, CURLOPT_URL, req.url.c_str());
    curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easySetopt(easy, CURLOPT_USERAGENT, "pebbleway");
    curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT, req.connectTimeoutSec);
    curl().easySetopt(easy, CURLOPT_TIMEOUT, req.totalTimeoutSec);
    curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, req.followRedirects ? 1L : 0L);
    curl().easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
    if (req.maxBodyBytes > 0) {
      // Stops at once when the announced length is already too big.
      curl().easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxBodyBytes));
    }
    curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &Job::onBody);
    curl().easySetopt(easy, CURLOPT_WRITEDATA, this);
    curl().easySetopt(easy, CURLOPT_HEADERFUNCTION, &Job::onHeader);
    curl().easySetopt(easy, CURLOPT_HEADERDATA, this);
    // Receives curl's detailed message; complete falls back to the generic text when it stays
    // empty.
    curl().easySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl().easySetopt(easy, CURLOPT_PRIVATE, this);

    for (const std::string& h : req.headers) headerList = curl().slistAppend(headerList, h.c_str());
    if (req.method == HttpRequest::Method::Post) {
      // Without this curl waits for a "100 Continue" before larger bodies.
      headerList = curl().slistAppend(headerList, "Expect:");
      curl().easySetopt(easy, CURLOPT_POST, 1L);
      // The explicit size lets the body contain zero bytes. Curl does not copy what
      // CURLOPT_POSTFIELDS points to, so req.body must stay unchanged until the transfer ends.
      curl().easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      curl().easySetopt(easy, CURLOPT_POSTFIELDS, req.body.data());
    } else {
      curl().easySetopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (headerList) curl().easySetopt(easy, CURLOPT_HTTPHEADER, headerList);
    return true;
  }

  // Turns curl's result into the response. ok means only that the transfer finished: a 404 page
  // arrives with ok true and status 404. The size flags are checked before curl's own text, since
  // an aborted callback would otherwise show up as a plain write error.
  void complete(CURLcode result) {
    long status = 0;
    curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    resp.status = status;
    resp.ok = result == CURLE_OK;
    if (resp.ok) return;
    if (bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      resp.error = "response body larger than " + std::to_string(req.maxBodyBytes) + " bytes";
    } else if (headersTooLarge) {
      resp.error = "response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    } else {
      resp.error = errorBuffer[0] ? errorBuffer : curl().easyStrerror(result);
    }
    // A failed transfer hands over no partial data.
    std::vector<char>().swap(resp.body);
  }
};

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

// libcurl is loaded with the first request, not here: the client is made by
// the first frame, which should not wait for it.
HttpClient::HttpClient() = default;

// The worker and its handles must be gone before curl's global cleanup. When no request ever
// loaded the library there is nothing to clean up.
HttpClient::~HttpClient() {
  shutdown();
  if (const CurlLibrary* lib = loadedCurl()) lib->globalCleanup();
}

void HttpClient::setConnectTimeout(long seconds) { connectTimeout_ = seconds; }

long HttpClient::connectTimeout() const { return connectTimeout_; }

// Fills in missing timeouts and queues the request. A request refused here also goes through
// done_, so its callback runs from pump and not from inside send.
void HttpClient::send(HttpRequest req, Callback done) {
  auto job = std::make_unique<Job>();
  if (req.connectTimeoutSec <= 0) req.connectTimeoutSec = connectTimeout_;
  if (req.totalTimeoutSec <= 0) req.totalTimeoutSec = kDefaultTotalTimeoutSec;
  job->resp.tag = req.tag;
  job->req = std::move(req);
  job->done = std::move(done);

  std::lock_guard<std::mutex> lock(mutex_);
  // Counted before the checks, because pump subtracts one for refused requests too.
  ++inFlight_;
  if (!isHttpUrl(job->req.url)) {
    job->resp.error = "unsupported URL (only http and https): " + job->req.url;
    done_.push_back(std::move(job));
    return;
  }
  std::string why;
  if (!loadCurl(why)) {
    job->resp.error = "no HTTP library: " + why;
    done_.push_back(std::move(job));
    return;
  }
  incoming_.push_back(std::move(job));
  startWorkerLocked();
  // Ends the worker's wait in multiPoll. Curl remembers a wakeup sent while nobody is polling, so
  // a job queued just before the poll is not left waiting.
  curl().multiWakeup(static_cast<CURLM*>(multi_));
}

// Call with mutex_ held. A joinable worker_ means the thread already exists; multi_ is set before
// the thread starts because workerLoop reads it without the lock.
void HttpClient::startWorkerLocked() {
  if (worker_.joinable()) return;
  stopping_ = false;
  multi_ = curl().multiInit();
  worker_ = std::thread([this] { workerLoop(); });
}

void HttpClient::finish(std::unique_ptr<Job> job) {
  std::lock_guard<std::mutex> lock(mutex_);
  done_.push_back(std::move(job));
}

// Each round takes the newly queued jobs, advances the transfers, collects the finished ones and
// then waits. The lock covers only the queue swap, so send is not held up by network work.
void HttpClient::workerLoop() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Job>> running;
  for (;;) {
    std::deque<std::unique_ptr<Job>> fresh;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) break;
      fresh.swap(incoming_);
    }
    for (auto& job : fresh) {
      if (!job->prepare() || curl().multiAddHandle(multi, job->easy) != CURLM_OK) {
        // Keeps the more exact reason when prepare has already given one.
        if (job->resp.error.empty()) job->resp.error = "can not start the transfer";
        finish(std::move(job));
        continue;
      }
      CURL* easy = job->easy;
      running.emplace(easy, std::move(job));
    }

    int active = 0;
    curl().multiPerform(multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl().multiInfoRead(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Read before the handle is removed, as msg does not stay valid after that.
      CURLcode result = msg->data.result;
      auto it = running.find(msg->easy_handle);
      if (it == running.end()) continue;
      std::unique_ptr<Job> job = std::move(it->second);
      running.erase(it);
      // A handle has to leave the multi before it is cleaned up, and complete still reads the
      // status from it in between. Clearing easy keeps the Job's destructor from freeing it twice.
      curl().multiRemoveHandle(multi, job->easy);
      job->complete(result);
      curl().easyCleanup(job->easy);
      job->easy = nullptr;
      finish(std::move(job));
    }
    // Sleeps until a socket is ready, a wakeup arrives or a second has passed.
    curl().multiPoll(multi, nullptr, 0, 1000, nullptr);
  }
  // On shutdown the unfinished transfers are detached first; clearing the map then frees their
  // handles, and their callbacks do not run.
  for (auto& entry : running) curl().multiRemoveHandle(multi, entry.first);
  running.clear();
}

// Takes the finished jobs in one swap and runs the callbacks without the lock, so a callback may
// call send or shutdown. What finishes meanwhile waits for the next pump.
void HttpClient::pump() {
  std::deque<std::unique_ptr<Job>> ready;
  unsigned generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(done_);
    generation = generation_;
  }
  for (auto& job : ready) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A callback that shut the client down dropped everything after it.
      if (generation != generation_) return;
      // Lowered before the callback, which therefore no longer finds its own request in inFlight.
      --inFlight_;
    }
    if (job->done) job->done(job->resp);
  }
}

size_t HttpClient::inFlight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFlight_;
}

void HttpClient::shutdown() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (multi_) curl().multiWakeup(static_cast<CURLM*>(multi_));
    // Taking the thread out leaves worker_ empty, so a later send can start a new one.
    worker.swap(worker_);
  }
  // Joined without the lock, since the worker needs mutex_ to see stopping_ or to finish a job;
  // holding it here would deadlock.
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(mutex_);
  if (multi_) curl().multiCleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
  incoming_.clear();
  done_.clear();
  inFlight_ = 0;
  // Tells a pump still looping over its batch that the remaining jobs were dropped and that
  // inFlight_ has already been reset.
  ++generation_;
  stopping_ = false;
}

}  // namespace eng
