#pragma once
// One solver search on a worker thread that can be told to give up: the
// stars' search, the next-move search and the editor's solve check all run
// this way, so no frame waits on a hard board. The search is handed the flag
// it must watch. Its owner polls from the frame update and takes the answer
// there, on its own thread; nothing of the worker touches the owner's state.
//
// A build without threads (the browser's) has no worker: there a search
// launched in slices runs a few milliseconds at each poll instead, on the
// owner's thread, and goes on at the next; so it still holds no frame.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace solver {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kSearchesInSlices = true;
#else
inline constexpr bool kSearchesInSlices = false;
#endif

template <typename Result>
class SearchTask {
 public:
  using Clock = std::chrono::steady_clock;
  // A search that can stop and go on: given the cancel flag and a time to
  // stop by (Clock::time_point::max() for none), its answer once it has
  // one, else nothing yet.
  using Step = std::function<std::optional<Result>(const std::atomic<bool>* cancel, Clock::time_point until)>;
  // How long one poll may run a search in slices.
  static constexpr std::chrono::milliseconds kSlice{4};

  explicit SearchTask(bool inSlices = kSearchesInSlices) : inSlices_(inSlices) {}
  SearchTask(const SearchTask&) = delete;
  SearchTask& operator=(const SearchTask&) = delete;
  ~SearchTask() { cancel(); }

  // Starts search(cancel flag) on a worker, giving up any search still running.
  template <typename Search>
  void launch(Search search) {
    cancel();
    flag_ = std::make_shared<std::atomic<bool>>(false);
    result_ = std::async(std::launch::async,
                         [search = std::move(search), flag = flag_] { return search(flag.get()); });
  }
  // Starts a search that can stop and go on: on a worker to its end, or in
  // slices at each poll where searches run in slices.
  void launchInSlices(Step step) {
    if (!inSlices_) {
      launch([step = std::move(step)](const std::atomic<bool>* cancel) {
        for (;;)
          if (std::optional<Result> r = step(cancel, Clock::time_point::max())) return std::move(*r);
      });
      return;
    }
    cancel();
    step_ = std::move(step);
  }
  // Whether searches launched in slices run at each poll on this thread.
  bool inSlices() const { return inSlices_; }
  // Chooses that for the searches launched from now on, giving up the one
  // running (a test of the browser's way on a build with threads).
  void setInSlices(bool inSlices) {
    cancel();
    inSlices_ = inSlices;
  }
  // True from launch until the answer has been taken.
  bool running() const { return step_ != nullptr || result_.valid(); }
  // The answer once the worker is done, exactly once, without waiting (in
  // slices: after one more slice of the search).
  std::optional<Result> poll() {
    if (step_) return takeStep(Clock::now() + kSlice);
    if (!running() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return wait();
  }
  // The answer, waiting for it; only while running().
  Result wait() {
    if (step_) return *takeStep(Clock::time_point::max());
    Result r = result_.get();
    flag_.reset();
    return r;
  }
  // Asks a running search to stop and waits until it has; its answer is
  // never given.
  void cancel() {
    step_ = nullptr;
    if (flag_) flag_->store(true);
    if (result_.valid()) result_.wait();
    result_ = {};
    flag_.reset();
  }

 private:
  std::optional<Result> takeStep(Clock::time_point until) {
    std::optional<Result> r = step_(nullptr, until);
    if (r) step_ = nullptr;
    return r;
  }

  bool inSlices_;
  Step step_;
  std::shared_ptr<std::atomic<bool>> flag_;
  std::future<Result> result_;
};

}  // namespace solver
