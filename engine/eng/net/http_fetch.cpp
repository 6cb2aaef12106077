// The HTTP client of the browser build, on the browser's own requests
// (emscripten's fetch API) in place of libcurl. The interface and its
// promises are those of http.h: send() never blocks, results are handed to
// the callbacks only from pump() on the main thread inside a frame, and
// every request gets the same bounds (http and https only, a body cap, a
// total-time cap, a connect timeout, headers capped at 64 KiB).
//
// What a browser decides itself: it always follows redirects, so a request
// that did not ask for that fails when the answer came from another address
// instead of using it; it sets the user agent and the connection headers.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eng/base/log.h"
#include "eng/net/http.h"
#include "eng/net/http_url.h"

// Stops the browser's request behind a fetch. Closing a fetch that is still
// under way does not stop it in this emscripten: the request would later
// write into the freed record. After abort() the request reports nothing.
EM_JS(void, pebbleway_fetch_abort, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  if (xhr) xhr.abort();
});

// The address the answer came from when a redirect led there, else "".
// Both sides are compared as the browser writes addresses.
EM_JS(char*, pebbleway_fetch_redirected_to, (unsigned id), {
  var xhr = Fetch.xhrs[id - 1];
  var url = "";
  if (xhr && xhr.responseURL) {
    var asked = xhr.url_;
    try { asked = new URL(xhr.url_).href; } catch (e) {}
    if (xhr.responseURL !== asked) url = xhr.responseURL;
  }
  var n = lengthBytesUTF8(url) + 1;
  var p = _malloc(n);
  stringToUTF8(url, p, n);
  return p;
});

namespace eng {
namespace {

constexpr long kDefaultTotalTimeoutSec = 60;
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// emscripten_fetch_t::readyState of a request whose answer has begun, and
// of one that has ended.
constexpr unsigned short kHeadersReceived = 2;
constexpr unsigned short kDone = 4;

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

// The desktop's transfer record; nothing of it is used here.
struct HttpClient::Job {};

namespace {

struct FetchJob {
  HttpRequest req;
  HttpClient::Callback done;
  HttpResponse resp;
  emscripten_fetch_t* fetch = nullptr;
  std::vector<std::string> headerStore;  // names and values the fetch points into
  std::vector<const char*> headerPtrs;
  double startMs = 0;
  bool finished = false;
};

// Jobs whose fetch is under way, owned here until they finish.
std::vector<std::unique_ptr<FetchJob>>& running() {
  // Never destroyed: the client's own destructor may still need it.
  static auto* jobs = new std::vector<std::unique_ptr<FetchJob>>();
  return *jobs;
}

// Finished jobs waiting for pump().
std::deque<std::unique_ptr<FetchJob>>& finished() {
  static auto* jobs = new std::deque<std::unique_ptr<FetchJob>>();
  return *jobs;
}

}  // namespace

HttpClient& HttpClient::instance() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setConnectTimeout(long seconds) { connectTimeout_ = seconds; }

long HttpClient::connectTimeout() const { return connectTimeout_; }

namespace {

// Takes what the fetch brought, then closes it. The job is complete after.
void collect(FetchJob& job, bool anAnswer) {
  emscripten_fetch_t* f = job.fetch;
  HttpResponse& r = job.resp;
  const unsigned short status = f->status;
  if (anAnswer && status > 0 && status != static_cast<unsigned short>(-1)) {
    char* moved = pebbleway_fetch_redirected_to(f->id);
    std::string redirectedTo = moved ? moved : "";
    std::free(moved);
    size_t headerLength = emscripten_fetch_get_response_headers_length(f);
    if (!job.req.followRedirects && !redirectedTo.empty()) {
      r.error = "the answer was redirected to " + redirectedTo + ", which was not asked for";
    } else if (headerLength > kMaxHeaderBytes) {
      r.error = "response headers larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
    } else if (f->numBytes > job.req.maxBodyBytes) {
      r.error = "response body larger than " + std::to_string(job.req.maxBodyBytes) + " bytes";
    } else {
      r.ok = true;
      r.status = status;
      // The same shape as on the desktop: a status line, then the header lines.
      std::string lines(headerLength + 1, '\0');
      size_t n = emscripten_fetch_get_response_headers(f, lines.data(), lines.size());
      lines.resize(std::min(n, lines.size()));
      while (!lines.empty() && lines.back() == '\0') lines.pop_back();
      r.headers = "HTTP/1.1 " + std::to_string(status) + (f->statusText[0] ? " " : "") +
                  std::string(f->statusText) + "\r\n" + lines;
      if (f->data && f->numBytes) r.body.assign(f->data, f->data + f->numBytes);
    }
  } else {
    double elapsedSec = (emscripten_get_now() - job.startMs) / 1000;
    if (elapsedSec + 0.05 >= static_cast<double>(job.req.totalTimeoutSec))
      r.error = "Operation timed out after " + std::to_string(static_cast<long>(elapsedSec * 1000)) + " milliseconds";
    else
      r.error = "the request to " + job.req.url + " failed (no answer from the server)";
  }
  if (!r.ok) std::vector<char>().swap(r.body);
  f->__attributes.onerror = nullptr;  // closing must not report the job again
  emscripten_fetch_close(f);
  job.fetch = nullptr;
  job.finished = true;
}

// Stops a fetch under way with the given error.
void abortWith(FetchJob& job, const std::string& error) {
  if (!job.fetch) return;
  pebbleway_fetch_abort(job.fetch->id);
  job.fetch->__attributes.onerror = nullptr;
  emscripten_fetch_close(job.fetch);
  job.fetch = nullptr;
  job.resp.ok = false;
  job.resp.status = 0;
  job.resp.error = error;
  std::vector<char>().swap(job.resp.body);
  job.finished = true;
}

// The job a callback is about, by the record handed to the fetch; only a job
// still under way counts. The browser may report before emscripten_fetch()
// has even returned the fetch (an address it refuses at once).
FetchJob* jobOf(emscripten_fetch_t* f) {
  for (auto& job : running()) {
    if (job.get() == f->userData && !job->finished) {
      job->fetch = f;
      return job.get();
    }
  }
  return nullptr;
}

void onSuccess(emscripten_fetch_t* f) {
  if (FetchJob* job = jobOf(f)) collect(*job, true);
}

// Any complete answer is a result (a 404 too); a missing or cut-off one
// fails. A request that ends in a network error or a time-out has no status.
void onError(emscripten_fetch_t* f) {
  if (FetchJob* job = jobOf(f)) collect(*job, f->readyState == kDone && f->status > 0);
}

void onProgress(emscripten_fetch_t* f) {
  FetchJob* job = jobOf(f);
  if (!job) return;
  // totalBytes is the announced length (when known), dataOffset what came.
  uint64_t seen = std::max<uint64_t>(f->totalBytes, f->dataOffset + f->numBytes);
  if (seen > job->req.maxBodyBytes)
    abortWith(*job, "response body larger than " + std::to_string(job->req.maxBodyBytes) + " bytes");
}

}  // namespace

void HttpClient::send(HttpRequest req, Callback done) {
  auto job = std::make_unique<FetchJob>();
  if (req.connectTimeoutSec <= 0) req.connectTimeoutSec = connectTimeout_;
  if (req.totalTimeoutSec <= 0) req.totalTimeoutSec = kDefaultTotalTimeoutSec;
  job->resp.tag = req.tag;
  job->req = std::move(req);
  job->done = std::move(done);
  job->startMs = emscripten_get_now();
  ++inFlight_;
  if (!isHttpUrl(job->req.url)) {
    job->resp.error = "unsupported URL (only http and https): " + job->req.url;
    job->finished = true;
    finished().push_back(std::move(job));
    return;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, job->req.method == HttpRequest::Method::Post ? "POST" : "GET");
  // REPLACE: always ask the network. Without it the fetch first looks for
  // an answer stored in IndexedDB, and while the real request then runs
  // its record reads as finished (a 404), which would hide the state the
  // connect timeout watches.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(job->req.totalTimeoutSec) * 1000;
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.onprogress = onProgress;
  attr.userData = job.get();
  for (const std::string& line : job->req.headers) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string name = trim(line.substr(0, colon));
    if (name.empty()) continue;
    job->headerStore.push_back(name);
    job->headerStore.push_back(trim(line.substr(colon + 1)));
  }
  for (const std::string& s : job->headerStore) job->headerPtrs.push_back(s.c_str());
  job->headerPtrs.push_back(nullptr);
  attr.requestHeaders = job->headerPtrs.data();
  if (job->req.method == HttpRequest::Method::Post) {
    attr.requestData = job->req.body.data();
    attr.requestDataSize = job->req.body.size();
  }

  FetchJob* raw = job.get();
  running().push_back(std::move(job));
  emscripten_fetch_t* f = emscripten_fetch(&attr, raw->req.url.c_str());
  if (!raw->finished) raw->fetch = f;
  if (!f && !raw->finished) {
    raw->resp.error = "can not start the transfer";
    raw->finished = true;
  }
}

void HttpClient::pump() {
  // Timeouts the browser does not know. It does not tell when a connection
  // stands, so the connect timeout lasts until the answer's headers come; the
  // total cap is also checked here in case the page was too busy to notice.
  const double now = emscripten_get_now();
  std::vector<std::unique_ptr<FetchJob>>& jobs = running();
  for (auto& job : jobs) {
    if (job->finished || !job->fetch) continue;
    double elapsedMs = now - job->startMs;
    if (job->fetch->readyState < kHeadersReceived &&
        elapsedMs >= static_cast<double>(job->req.connectTimeoutSec) * 1000) {
      abortWith(*job, "Connection timed out after " + std::to_string(static_cast<long>(elapsedMs)) + " milliseconds");
    } else if (elapsedMs >= static_cast<double>(job->req.totalTimeoutSec) * 1000) {
      abortWith(*job, "Operation timed out after " + std::to_string(static_cast<long>(elapsedMs)) + " milliseconds");
    }
  }
  for (auto it = jobs.begin(); it != jobs.end();) {
    if ((*it)->finished) {
      finished().push_back(std::move(*it));
      it = jobs.erase(it);
    } else {
      ++it;
    }
  }

  std::deque<std::unique_ptr<FetchJob>> ready;
  ready.swap(finished());
  const unsigned generation = generation_;
  for (auto& job : ready) {
    // A callback that shut the client down dropped everything after it.
    if (generation != generation_) return;
    --inFlight_;
    if (job->done) job->done(job->resp);
  }
}

size_t HttpClient::inFlight() const { return inFlight_; }

void HttpClient::shutdown() {
  for (auto& job : running()) abortWith(*job, "shut down");
  running().clear();
  finished().clear();
  inFlight_ = 0;
  ++generation_;
}

}  // namespace eng
