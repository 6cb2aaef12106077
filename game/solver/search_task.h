#pragma once
// One solver search on a worker thread that can be told to give up: the
// stars' search, the next-move search and the editor's solve check all run
// this way, so no frame waits on a hard board. The search is handed the flag
// it must watch. Its owner polls from the frame update and takes the answer
// there, on its own thread; nothing of the worker touches the owner's state.
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace solver {

template <typename Result>
class SearchTask {
 public:
  SearchTask() = default;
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
  // True from launch until the answer has been taken.
  bool running() const { return result_.valid(); }
  // The answer once the worker is done, exactly once, without waiting.
  std::optional<Result> poll() {
    if (!running() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return wait();
  }
  // The answer, waiting for it; only while running().
  Result wait() {
    Result r = result_.get();
    flag_.reset();
    return r;
  }
  // Asks a running search to stop and waits until it has; its answer is
  // never given.
  void cancel() {
    if (flag_) flag_->store(true);
    if (result_.valid()) result_.wait();
    result_ = {};
    flag_.reset();
  }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
  std::future<Result> result_;
};

}  // namespace solver
