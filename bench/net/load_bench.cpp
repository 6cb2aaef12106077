// Load test: 2,000 page downloads from 50 concurrent clients on loopback,
// each the game's two requests (the page link, then the page it names), so
// 4,000 HTTP requests per backend. Every answer is checked byte for byte;
// any wrong or incomplete one fails the run. Bounded: fixed counts, a 10 s
// limit per request and 120 s for the whole run.
//
// Served pages are server/pages (21 to 60) when they are there, else
// generated ones of the same numbers.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends.h"
#include "scratch.h"

namespace {

using namespace net_test;
using Clock = std::chrono::steady_clock;

constexpr int kFetches = 2000;
constexpr int kClients = 50;
constexpr int kFirstPage = 21;
constexpr int kLastPage = 60;
// A long because curl_easy_setopt is variadic and reads its timeout options as long; passing a
// plain int there would be undefined.
constexpr long kRequestLimitSec = 10;
constexpr double kRunLimitSec = 120;

struct PageSet {
  // Null when the shipped pages are served. Otherwise it owns the folder that `dir` points into,
  // so it has to be kept with the set.
  std::unique_ptr<TempDir> scratch;
  std::string dir;
  // The expected bytes by page number, against which runLoad compares each downloaded page.
  std::map<int, std::string> text;
};

// Takes the shipped pages as a whole or not at all: one page missing from 21 to 60 switches the
// whole set to generated ones, so the two kinds are not mixed. The texts are read back from the
// chosen folder, so the comparison is with the bytes on disk that the backend is given to serve.
PageSet loadPages() {
  PageSet set;
  const std::string shipped = std::string(PEBBLEWAY_SOURCE_DIR) + "/server/pages";
  bool complete = true;
  for (int p = kFirstPage; p <= kLastPage; ++p)
    complete = complete && std::filesystem::is_regular_file(shipped + "/page_" + std::to_string(p) + ".txt");
  if (complete) {
    set.dir = shipped;
  } else {
    set.scratch = std::make_unique<TempDir>("load");
    set.dir = *set.scratch / "pages";
    std::filesystem::create_directories(set.dir);
    for (int p = kFirstPage; p <= kLastPage; ++p)
      writeFile(set.dir + "/page_" + std::to_string(p) + ".txt", fixturePage(p));
  }
  for (int p = kFirstPage; p <= kLastPage; ++p)
    set.text[p] = readFile(set.dir + "/page_" + std::to_string(p) + ".txt");
  return set;
}

// libcurl may deliver one body in several calls, hence the append. Returning anything other than
// size * n would make curl abort the transfer with a write error.
size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// One client: one curl handle, so its connection is kept between requests
// as the game's client keeps it.
class Client {
 public:
  Client() : curl_(curl_easy_init()) {
    // Keeps curl from using signals for its timeouts; signals belong to the whole process and
    // would be unsafe with 50 threads each running a transfer.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, kRequestLimitSec);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, kRequestLimitSec);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &collect);
    // curl keeps this raw pointer for the life of the handle, so a Client must stay where it was
    // built. runLoad makes each one as a local of its thread and does not move it.
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
  }
  ~Client() { curl_easy_cleanup(curl_); }
  // True with a 200 and the whole body; the time it took goes to `ms`.
  bool get(const std::string& url, std::string& body, double& ms) {
    // collect appends, so without this the answer would start with the previous one.
    body_.clear();
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    const auto start = Clock::now();
    const CURLcode rc = curl_easy_perform(curl_);
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    // Handed over on failure too, so that the caller can quote or measure whatever arrived.
    body = body_;
    return rc == CURLE_OK && status == 200;
  }

 private:
  CURL* curl_;
  std::string body_;
};

struct Figures {
  int fetches = 0;
  int requests = 0;
  int wrong = 0;
  std::string firstProblem;
  double seconds = 0;
  std::vector<double> requestMs;
  std::vector<double> fetchMs;
};

double percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[at];
}

Figures runLoad(const Backend& backend, const PageSet& pages) {
  Figures f;
  std::atomic<int> next{0};
  std::mutex mutex;
  const std::string base = backend.baseUrl();
  const auto deadline = Clock::now() + std::chrono::duration<double>(kRunLimitSec);
  const auto start = Clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      Client client;
      std::vector<double> requestMs, fetchMs;
      int wrong = 0, requests = 0, fetches = 0;
      std::string problem;
      // The shared counter hands each index to one client, so faster clients take more of the
      // work. A `continue` also moves on to a new index: a failed download is not retried. The
      // deadline is checked between downloads, so one already begun runs on under its own request
      // limits.
      for (int i = next++; i < kFetches && Clock::now() < deadline; i = next++) {
        // Cycles through the 40 pages: index 0 is page 21, index 45 is page 26, and the 2,000
        // downloads ask for each page 50 times.
        const int page = kFirstPage + i % (kLastPage - kFirstPage + 1);
        const std::string expectedUrl = base + "/pages/page_" + std::to_string(page) + ".txt";
        std::string body;
        double linkMs = 0, pageMs = 0;
        bool ok = client.get(base + "/MiniGame/quarryservice/getpebbleway?page=" + std::to_string(page), body, linkMs);
        ++requests;
        requestMs.push_back(linkMs);
        // The link has to match exactly, so past this point expectedUrl is also the address the
        // server named. A bad link skips the page request, and that download then adds one request
        // instead of two.
        if (!ok || body != "{\"data\":\"" + expectedUrl + "\"}") {
          ++wrong;
          if (problem.empty()) problem = "link of page " + std::to_string(page) + ": " + body.substr(0, 100);
          continue;
        }
        ok = client.get(expectedUrl, body, pageMs);
        ++requests;
        requestMs.push_back(pageMs);
        if (!ok || body != pages.text.at(page)) {
          ++wrong;
          if (problem.empty())
            problem = "page " + std::to_string(page) + ": " + std::to_string(body.size()) + " bytes, expected " +
                      std::to_string(pages.text.at(page).size());
          continue;
        }
        ++fetches;
        fetchMs.push_back(linkMs + pageMs);
      }
      // Results are gathered in the thread's own variables and merged once here, so clients don't
      // wait on each other's lock while requests are being timed.
      std::lock_guard<std::mutex> lock(mutex);
      f.requests += requests;
      f.fetches += fetches;
      f.wrong += wrong;
      if (f.firstProblem.empty()) f.firstProblem = problem;
      f.requestMs.insert(f.requestMs.end(), requestMs.begin(), requestMs.end());
      f.fetchMs.insert(f.fetchMs.end(), fetchMs.begin(), fetchMs.end());
    });
  }
  for (auto& t : clients) t.join();
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return f;
}

void loadTest(benchmark::State& state, std::unique_ptr<Backend> (*make)()) {
  const PageSet pages = loadPages();
  // Declared after `pages`, so it is destroyed first, while the folder it serves from is still
  // owned.
  auto backend = make();
  std::string why;
  if (!backend->start(pages.dir, "", why)) {
    state.SkipWithError(("cannot start " + backend->name() + ": " + why).c_str());
    return;
  }
  Figures f;
  for (auto _ : state) f = runLoad(*backend, pages);
  backend->stop();
  const size_t logLines = backend->requestLog().size();

  const double rps = f.requests / f.seconds;
  state.counters["requests"] = f.requests;
  state.counters["requests_per_s"] = rps;
  state.counters["pages_per_s"] = f.fetches / f.seconds;
  state.counters["p50_ms"] = percentile(f.requestMs, 0.50);
  state.counters["p99_ms"] = percentile(f.requestMs, 0.99);
  state.counters["page_p99_ms"] = percentile(f.fetchMs, 0.99);
  std::printf("%s: %d page downloads (%d requests) by %d clients in %.2f s: %.0f requests/s, %.0f pages/s, "
              "request latency p50 %.2f ms, p99 %.2f ms; two-request download p99 %.2f ms; %zu log lines (%s), "
              "pages from %s\n",
              backend->name().c_str(), f.fetches, f.requests, kClients, f.seconds, rps, f.fetches / f.seconds,
              percentile(f.requestMs, 0.50), percentile(f.requestMs, 0.99), percentile(f.fetchMs, 0.99), logLines,
              f.requests == static_cast<int>(logLines) ? "one per request" : "NOT one per request",
              pages.dir.c_str());
  // The count of downloads is tested as well because a run cut short by the deadline can have no
  // wrong answer and still be incomplete.
  if (f.wrong > 0 || f.fetches != kFetches)
    state.SkipWithError((std::to_string(f.wrong) + " wrong or incomplete answers, " + std::to_string(f.fetches) +
                         " of " + std::to_string(kFetches) + " downloads complete; first: " + f.firstProblem)
                            .c_str());
}

void BM_LoadContentServer(benchmark::State& state) { loadTest(state, &makeEmbeddedServer); }
void BM_LoadNginx(benchmark::State& state) {
  if (findNginx().empty()) {
    state.SkipWithError("nginx is not installed; skipped");
    for (auto _ : state) {
    }
    return;
  }
  loadTest(state, &makeNginxSite);
}

// One iteration is already the full load of 2,000 downloads. Real time is used because the work
// happens in other threads while the benchmark's own thread waits in join.
BENCHMARK(BM_LoadContentServer)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNginx)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Done before any client thread exists, as curl's global set-up must not race with other uses of
  // the library.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
