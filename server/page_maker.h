#pragma once
// Pages past the committed ones, made when first asked for: a bounded pool
// of workers, one generation per page however many clients ask for it at
// once, each page written whole into the cache folder under its final name
// by a rename, and from then on served as a static file like the others.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "generation_options.h"
#include "log_throttle.h"
#include "server_metrics.h"

namespace pebbleway_server {

class PageMaker {
 public:
  // Makes the text of one page; nullopt (with why) when it cannot. It
  // should give up soon once cancel turns true.
  using MakeFn = std::function<std::optional<std::string>(int page, const std::atomic<bool>& cancel, std::string& why)>;
  using LogFn = std::function<void(const std::string& line)>;

  enum class Outcome {
    Ready,    // the page file is in the cache
    Pending,  // still being made when the wait ran out
    Failed,   // the generation failed or was cut off; a later request tries again
    Refused,  // out of the generated range, or too many pages waiting
    // Writing this page into the cache failed a moment ago (a full or
    // read-only disk): it is not made again until its back-off is over.
    BackingOff,
  };

  PageMaker(GenerationOptions options, MakeFn make, LogFn log);
  ~PageMaker();
  PageMaker(const PageMaker&) = delete;
  PageMaker& operator=(const PageMaker&) = delete;

  // Creates the cache folder, removes partial files a killed run left (only
  // those older than the generation limit: another server sharing the
  // folder may be writing the rest), and starts the workers. False with the
  // reason when the folder is unusable.
  bool start(std::string& error);
  // Cancels running generations and joins the workers; waiting requests
  // return at once.
  void stop();

  bool inRange(int page) const;
  // The page is in the cache, whole (see fileThere); does not wait.
  bool isMade(int page) { return fileThere(page); }
  // The back-off after a failed write: how long a page's first failure
  // keeps it from being made again; each further failure doubles it, up
  // to kLongestBackOff.
  static constexpr std::chrono::seconds kFirstBackOff{10};
  static constexpr std::chrono::seconds kLongestBackOff{300};
  std::string pathOf(int page) const;
  // Makes the page unless it is there, waiting at most the configured wait.
  Outcome request(int page);
  // Counts of what the workers did, and the queue now.
  GenerationStats stats();
  // Queues the page behind the asked ones, unless it is there, queued or
  // running; does not wait.
  void prefetch(int page);

 private:
  struct Job {
    int page = 0;
    bool running = false;
    bool done = false;
    bool failed = false;
    std::atomic<bool> cancel{false};
    std::chrono::steady_clock::time_point started;
  };

  // The page is in the cache and reads as a playable page. A damaged one
  // (cut short, emptied, overwritten) is moved aside, so it is made again.
  // Each file is read once: the verdict stands while its size and
  // modification time do.
  bool fileThere(int page);
  // The job of the page, queued if new; nullptr when the queue is full.
  std::shared_ptr<Job> enqueueLocked(int page, bool asked);
  void workLoop();
  void watchLoop();
  bool writeWhole(int page, const std::string& text, std::string& why);
  void log(const std::string& line);

  GenerationOptions options_;
  MakeFn make_;
  LogFn log_;
  std::mutex mutex_;
  std::condition_variable workReady_, jobDone_, stopping_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::map<int, std::shared_ptr<Job>> jobs_;  // queued or running
  std::vector<std::thread> workers_;
  std::thread watcher_;
  bool stopped_ = false;
  bool started_ = false;

  struct Verdict {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
  };
  struct BackOff {
    std::chrono::steady_clock::time_point until{};
    std::chrono::seconds length{0};
  };
  std::map<int, BackOff> backOffs_;  // under mutex_
  GenerationStats stats_;            // under mutex_ (queue and running filled in by stats())
  bool backingOffLocked(int page);
  LogThrottle queueFullLog_;

  std::mutex verdictMutex_;
  std::map<int, Verdict> soundPages_;
};

// The maker of the real pages: the level generator on one thread, from the
// content seed and the page number.
PageMaker::MakeFn generatedPageMaker(uint32_t contentSeed);

}  // namespace pebbleway_server
