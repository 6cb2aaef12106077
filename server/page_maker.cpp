/*
 * Makes missing pages in the background and keeps them as files in the cache folder. A request
 * first looks for a sound file, then queues a job or joins the one already there, and sleeps until
 * a worker finishes it, the wait runs out or the maker stops. Workers take jobs from the front of
 * the queue, make and write the page and wake the waiters, while a watcher cancels jobs past the
 * time limit. Queue, jobs, back-offs and counts are guarded by mutex_, file verdicts by
 * verdictMutex_, which is taken second wherever both are held. Nothing is queued before start()
 * has run.
 */
#include "page_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/level_pages.h"
#include "endless_pages.h"
#include "page_name.h"

namespace pebbleway_server {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Partial files carry this mark and a leading dot, so no page address and no
// static file rule ever names one.
constexpr const char* kPartialMark = ".partial-";

// A damaged page moved aside; kept for a look, never served.
constexpr const char* kDamagedMark = ".damaged-";

bool isPartialName(const std::string& name) {
  return name.size() > 1 && name[0] == '.' && name.find(kPartialMark) != std::string::npos;
}

// A part of a file name no other writer picks, even on another host whose
// process has the same pid (two containers on one cache volume, say).
std::string uniquePart() {
  // One generator per thread needs no lock. The clock is mixed into the seed so that it still
  // varies should random_device repeat itself.
  static thread_local std::mt19937_64 random{std::random_device{}() ^
                                             static_cast<uint64_t>(Clock::now().time_since_epoch().count())};
  char text[40];
  std::snprintf(text, sizeof text, "%d-%016llx", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(random()));
  return text;
}

}  // namespace

PageMaker::PageMaker(GenerationOptions options, MakeFn make, LogFn log)
    : options_(std::move(options)), make_(std::move(make)), log_(std::move(log)) {}

PageMaker::~PageMaker() { stop(); }

// Workers call this without mutex_, while request() calls it holding that lock. The callback must
// bear calls from several threads at once and must not call back into this object.
void PageMaker::log(const std::string& line) {
  if (log_) log_(line);
}

bool PageMaker::start(std::string& error) {
  std::error_code ec;
  fs::create_directories(options_.cacheDir, ec);
  if (!fs::is_directory(options_.cacheDir, ec)) {
    error = "page cache folder " + options_.cacheDir + " cannot be made";
    return false;
  }
  if (::access(options_.cacheDir.c_str(), W_OK) != 0) {
    error = "page cache folder " + options_.cacheDir + " takes no writes";
    return false;
  }
  // A run killed while writing leaves its partial file; it was never a
  // page. One younger than the generation limit may be another server's,
  // still being written.
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& e : fs::directory_iterator(options_.cacheDir, ec)) {
    const std::string name = e.path().filename().string();
    if (!isPartialName(name)) continue;
    std::error_code timeError;
    const auto modified = fs::last_write_time(e.path(), timeError);
    // With a limit of 60 s, a file 20 s old stays. So does one whose time cannot be read, perhaps
    // because its writer has just renamed it.
    if (timeError || now - modified < options_.timeLimit) continue;
    std::error_code removeError;
    fs::remove(e.path(), removeError);
    log("page cache: removed the partial file " + name + " of an earlier run");
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_) return true;
  started_ = true;
  for (int i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { workLoop(); });
  watcher_ = std::thread([this] { watchLoop(); });
  return true;
}

void PageMaker::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    // Marked under the lock, so that no waiter can test stopped_ and then sleep past the
    // notifications below.
    for (auto& [page, job] : jobs_) job->cancel = true;
  }
  workReady_.notify_all();
  jobDone_.notify_all();
  stopping_.notify_all();
  // Joined without the lock, because a worker needs mutex_ to record its last job before it can
  // leave.
  for (std::thread& t : workers_) t.join();
  if (watcher_.joinable()) watcher_.join();
}

bool PageMaker::inRange(int page) const { return page >= options_.firstPage && page <= options_.pageLimit; }

std::string PageMaker::pathOf(int page) const { return (fs::path(options_.cacheDir) / pageFileName(page)).string(); }

bool PageMaker::fileThere(int page) {
  const std::string path = pathOf(page);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return false;
  const auto modified = fs::last_write_time(path, ec);
  if (ec) return false;
  // Held through the read, so two threads of this process do not check or move aside the same file
  // at once. The caller may already hold mutex_, so nothing under this lock may take it.
  std::lock_guard<std::mutex> lock(verdictMutex_);
  if (auto it = soundPages_.find(page);
      it != soundPages_.end() && it->second.size == size && it->second.modified == modified)
    return true;
  std::string text, why;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  // The size is compared again in case the file changed after it was measured. The verdict keeps
  // the size and time from before the read, so a later change to either voids it.
  if (text.size() == size && core::isPlayablePage(text, &why, true)) {
    soundPages_[page] = {size, modified};
    return true;
  }
  soundPages_.erase(page);
  const std::string aside = (fs::path(options_.cacheDir) / ("." + pageFileName(page) + kDamagedMark + uniquePart())).string();
  fs::rename(path, aside, ec);
  log("page cache: " + pageFileName(page) + " is damaged (" + (why.empty() ? "cut short" : why) + "); moved to " +
      fs::path(aside).filename().string() + " and made again");
  return false;
}

std::shared_ptr<PageMaker::Job> PageMaker::enqueueLocked(int page, bool asked) {
  // An existing job is found before the limit is tested: with a full queue, a request can still
  // join a waiting page and move it up, while a new page gets nullptr.
  if (auto it = jobs_.find(page); it != jobs_.end()) {
    std::shared_ptr<Job> job = it->second;
    if (asked && !job->running) {
      // A prefetched page a client now waits for goes first.
      for (auto q = queue_.begin(); q != queue_.end(); ++q)
        if (*q == job) {
          queue_.erase(q);
          break;
        }
      queue_.push_front(job);
    }
    return job;
  }
  if (static_cast<int>(queue_.size()) >= options_.queueLimit) return nullptr;
  auto job = std::make_shared<Job>();
  job->page = page;
  jobs_[page] = job;
  // Of several asked pages the latest goes first: asking for 7 and then 8 leaves 8, 7, ahead of
  // the prefetched ones.
  if (asked)
    queue_.push_front(job);
  else
    queue_.push_back(job);
  workReady_.notify_one();
  return job;
}

PageMaker::Outcome PageMaker::request(int page) {
  if (!inRange(page)) return Outcome::Refused;
  if (fileThere(page)) return Outcome::Ready;
  const auto deadline = Clock::now() + options_.wait;
  std::unique_lock<std::mutex> lock(mutex_);
  if (stopped_ || !started_) return Outcome::Refused;
  // Made between the look above and taking the lock.
  if (!jobs_.count(page) && fileThere(page)) return Outcome::Ready;
  if (!jobs_.count(page) && backingOffLocked(page)) return Outcome::BackingOff;
  std::shared_ptr<Job> job = enqueueLocked(page, true);
  if (!job) {
    size_t heldBack = 0;
    if (queueFullLog_.allow(heldBack))
      log("page " + std::to_string(page) + " not made now: " + std::to_string(queue_.size()) + " pages are waiting" +
          (heldBack ? " (" + std::to_string(heldBack) + " more refused since the last line)" : ""));
    return Outcome::Refused;
  }
  jobDone_.wait_until(lock, deadline, [&] { return job->done || stopped_; });
  // The shared pointer keeps the job readable after the worker has dropped it from jobs_. A wait
  // ended by stop() also gives Pending unless the job was done.
  if (!job->done) return Outcome::Pending;
  return job->failed ? Outcome::Failed : Outcome::Ready;
}

void PageMaker::prefetch(int page) {
  // This first look runs without mutex_, so reading a file for its first verdict does not hold up
  // the workers.
  if (!inRange(page) || fileThere(page)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_ || !started_ || jobs_.count(page) || backingOffLocked(page) || fileThere(page)) return;
  enqueueLocked(page, false);
}

GenerationStats PageMaker::stats() {
  std::lock_guard<std::mutex> lock(mutex_);
  GenerationStats now = stats_;
  now.queued = queue_.size();
  // Each queued job is also in jobs_, so this cannot go below zero: 5 jobs with 3 queued means 2
  // running.
  now.running = jobs_.size() - queue_.size();
  return now;
}

bool PageMaker::backingOffLocked(int page) {
  const auto it = backOffs_.find(page);
  return it != backOffs_.end() && Clock::now() < it->second.until;
}

void PageMaker::workLoop() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workReady_.wait(lock, [&] { return stopped_ || !queue_.empty(); });
      if (stopped_) return;
      job = queue_.front();
      queue_.pop_front();
      job->running = true;
      job->started = Clock::now();
    }
    std::string why;
    std::optional<std::string> text;
    // An exception leaving the thread's function would end the process, so it becomes a failure
    // with a reason.
    try {
      text = make_(job->page, job->cancel, why);
    } catch (const std::exception& e) {
      why = e.what();
    }
    if (job->cancel) {
      text.reset();
      if (why.empty()) why = "cut off";
    }
    // Written without mutex_, so a slow disk does not block requests. A failed write is told apart
    // from a failed generation because only the write starts a back-off.
    const bool ok = text && writeWhole(job->page, *text, why);
    const bool writeFailed = text && !ok;
    const double seconds = std::chrono::duration<double>(Clock::now() - job->started).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.2f s", seconds);
    if (ok)
      log("page " + std::to_string(job->page) + " generated in " + took);
    else
      log("page " + std::to_string(job->page) + " not generated (" + (why.empty() ? "no page" : why) + ") after " +
          took + (writeFailed ? "; not made again for a while" : "; a later request tries again"));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
      job->failed = !ok;
      // The file is in place before the job leaves jobs_, so whoever holds mutex_ and finds no job
      // can rely on a look at the disk. In the other order a page could be made twice.
      jobs_.erase(job->page);
      if (ok) ++stats_.made;
      else if (job->cancel) ++stats_.cut;
      else ++stats_.failed;
      ++stats_.timed;
      stats_.seconds += seconds;
      // The buckets are cumulative: with bounds of 1, 5 and 10, a job of 3 s counts in the last
      // two.
      for (size_t i = 0; i < GenerationStats::kBuckets.size(); ++i)
        if (seconds <= GenerationStats::kBuckets[i]) ++stats_.atMost[i];
      if (writeFailed) {
        // Making it again at once would fail the same way, at a core's
        // cost each time.
        BackOff& b = backOffs_[job->page];
        // Failures in a row give 10, 20, 40, 80, 160 and then 300 s, as 320 is over the cap. The
        // entry outlives its deadline and only a written page clears it, so the doubling carries
        // on.
        b.length = b.length.count() == 0 ? kFirstBackOff : std::min(kLongestBackOff, b.length * 2);
        b.until = Clock::now() + b.length;
      } else if (ok) {
        backOffs_.erase(job->page);
      }
    }
    // Waiters for different pages share this condition, so waking just one could pick one whose
    // job is not done.
    jobDone_.notify_all();
  }
}

void PageMaker::watchLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopped_) {
    // stop() ends this pause early. Otherwise jobs are looked at about every 100 ms, so a cancel
    // can come that much after the limit.
    stopping_.wait_for(lock, std::chrono::milliseconds(100));
    const auto now = Clock::now();
    for (auto& [page, job] : jobs_)
      if (job->running && !job->cancel && now - job->started > options_.timeLimit) job->cancel = true;
  }
}

bool PageMaker::writeWhole(int page, const std::string& text, std::string& why) {
  // Written and synced under a partial name, then renamed: a reader, or a
  // run killed at any moment, sees the whole page or none.
  const fs::path final = pathOf(page);
  std::string partialName = ".";
  partialName += pageFileName(page);
  partialName += kPartialMark;
  partialName += uniquePart();
  // In the cache folder itself, so that the rename stays within one directory and replaces the
  // name in one step.
  const fs::path partial = fs::path(options_.cacheDir) / partialName;
  // Never another writer's file: one of that name already there is an error.
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot write " + partial.string();
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Synced before the rename, or a crash could leave the final name on a file whose data never
  // reached the disk.
  const bool written = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (!written) {
    fs::remove(partial, ec);
    why = "cannot write " + partial.string();
    return false;
  }
  fs::rename(partial, final, ec);
  if (ec) {
    fs::remove(partial, ec);
    why = "cannot rename " + partial.string();
    return false;
  }
  return true;
}

PageMaker::MakeFn generatedPageMaker(uint32_t contentSeed) {
  return [contentSeed](int page, const std::atomic<bool>& cancel, std::string& why) -> std::optional<std::string> {
    levels::GeneratorOptions options;
    options.seed = contentSeed;
    options.jobs = 1;
    // This points at the job's own flag, which workLoop keeps alive for the whole call, so the
    // watcher and stop() can reach a running generation.
    options.cancel = &cancel;
    const std::vector<levels::GeneratedLevel> levels = levels::generateEndlessPage(page, options, &why);
    if (levels.empty()) return std::nullopt;
    std::vector<std::string> records;
    for (const levels::GeneratedLevel& l : levels) records.push_back(l.text);
    return core::formatPage(records);
  };
}

}  // namespace pebbleway_server
