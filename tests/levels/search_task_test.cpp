// The worker search the stars, the next-move hint and the editor's check run
// on: the answer is taken by the thread that polls, once; a cancelled or
// replaced search stops and its answer never comes.
#include "solver/search_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A worker that waits for the test must not hang the suite when the code
// under test never lets it go.
constexpr auto kPatience = std::chrono::seconds(60);

// Runs until its cancel flag is set (or patience runs out), telling the test
// that it has started and whether it saw the flag.
struct Spinner {
  std::atomic<bool> started{false};
  std::atomic<bool> sawCancel{false};

  auto search(int answer) {
    return [this, answer](const std::atomic<bool>* cancel) {
      started = true;
      const auto deadline = Clock::now() + kPatience;
      while (!cancel->load() && Clock::now() < deadline) std::this_thread::yield();
      sawCancel = cancel->load();
      return answer;
    };
  }
  void waitStarted() const {
    const auto deadline = Clock::now() + kPatience;
    while (!started && Clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(started) << "the worker never started";
  }
};

template <typename Result>
std::optional<Result> pollUntilAnswer(solver::SearchTask<Result>& task) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    if (std::optional<Result> r = task.poll()) return r;
    std::this_thread::yield();
  }
  ADD_FAILURE() << "no answer from the worker";
  return std::nullopt;
}

TEST(SearchTask, TheAnswerIsTakenByThePollingThreadOnce) {
  solver::SearchTask<std::thread::id> task;
  EXPECT_FALSE(task.running());
  EXPECT_FALSE(task.poll());
  std::atomic<bool> gate{false};
  task.launch([&gate](const std::atomic<bool>*) {
    const auto deadline = Clock::now() + kPatience;
    while (!gate && Clock::now() < deadline) std::this_thread::yield();
    return std::this_thread::get_id();
  });
  // Still held at the gate: polling gives nothing and does not wait.
  EXPECT_TRUE(task.running());
  EXPECT_FALSE(task.poll());
  gate = true;
  const std::optional<std::thread::id> worker = pollUntilAnswer(task);
  ASSERT_TRUE(worker);
  EXPECT_NE(*worker, std::this_thread::get_id()) << "the search ran on the polling thread";
  EXPECT_FALSE(task.running());
  EXPECT_FALSE(task.poll()) << "the answer came twice";
}

TEST(SearchTask, WaitGivesTheAnswerOfTheRunningSearch) {
  solver::SearchTask<int> task;
  task.launch([](const std::atomic<bool>* cancel) { return cancel->load() ? -1 : 7; });
  EXPECT_EQ(task.wait(), 7);
  EXPECT_FALSE(task.running());
}

TEST(SearchTask, CancelStopsTheSearchAndDropsItsAnswer) {
  solver::SearchTask<int> task;
  Spinner spinner;
  task.launch(spinner.search(1));
  spinner.waitStarted();
  task.cancel();
  // cancel() returns only once the worker has let go.
  EXPECT_TRUE(spinner.sawCancel);
  EXPECT_FALSE(task.running());
  EXPECT_FALSE(task.poll());
  // The task takes the next search.
  task.launch([](const std::atomic<bool>*) { return 2; });
  EXPECT_EQ(pollUntilAnswer(task), 2);
}

TEST(SearchTask, ANewerLaunchCancelsTheRunningSearch) {
  solver::SearchTask<int> task;
  Spinner older;
  task.launch(older.search(1));
  older.waitStarted();
  task.launch([](const std::atomic<bool>* cancel) { return cancel->load() ? -1 : 2; });
  EXPECT_TRUE(older.sawCancel);
  EXPECT_EQ(pollUntilAnswer(task), 2);
  EXPECT_FALSE(task.poll());
}

TEST(SearchTask, DroppingTheTaskStopsItsSearch) {
  Spinner spinner;
  {
    solver::SearchTask<int> task;
    task.launch(spinner.search(1));
    spinner.waitStarted();
  }
  EXPECT_TRUE(spinner.sawCancel);
}

// Without threads a search runs in slices at each poll, on the polling
// thread: nothing until its last slice, then the answer once; cancel and a
// newer launch drop it, and wait runs it to its end.
TEST(SearchTask, InSlicesEachPollRunsAPieceOnThePollingThread) {
  solver::SearchTask<int> task(true);
  using Clock = solver::SearchTask<int>::Clock;
  auto countdown = [](int pieces, int answer) {
    auto left = std::make_shared<int>(pieces);
    return [left, answer](const std::atomic<bool>*, Clock::time_point until) -> std::optional<int> {
      EXPECT_NE(until, Clock::time_point::max());
      if (--*left > 0) return std::nullopt;
      return answer;
    };
  };
  task.launchInSlices(countdown(3, 9));
  EXPECT_TRUE(task.running());
  EXPECT_FALSE(task.poll());
  EXPECT_FALSE(task.poll());
  EXPECT_EQ(task.poll(), 9);
  EXPECT_FALSE(task.running());
  EXPECT_FALSE(task.poll()) << "the answer came twice";

  task.launchInSlices(countdown(2, 1));
  task.launchInSlices(countdown(2, 2));
  EXPECT_FALSE(task.poll());
  EXPECT_EQ(task.poll(), 2) << "the newer search answers";
  task.launchInSlices(countdown(5, 3));
  task.cancel();
  EXPECT_FALSE(task.running());
  EXPECT_FALSE(task.poll());

  auto endless = std::make_shared<int>(0);
  task.launchInSlices([endless](const std::atomic<bool>*, Clock::time_point until) -> std::optional<int> {
    // Waiting: one slice with no end.
    if (until != Clock::time_point::max()) return std::nullopt;
    return 4;
  });
  EXPECT_FALSE(task.poll());
  EXPECT_EQ(task.wait(), 4);
  EXPECT_FALSE(task.running());
}

// With threads the same search runs on the worker to its end, in one go.
TEST(SearchTask, ASearchInSlicesRunsOnTheWorkerWhereThereAreThreads) {
  solver::SearchTask<std::thread::id> task(false);
  using Clock = solver::SearchTask<std::thread::id>::Clock;
  task.launchInSlices([](const std::atomic<bool>* cancel, Clock::time_point until) -> std::optional<std::thread::id> {
    EXPECT_NE(cancel, nullptr);
    EXPECT_EQ(until, Clock::time_point::max());
    return std::this_thread::get_id();
  });
  const std::optional<std::thread::id> worker = pollUntilAnswer(task);
  ASSERT_TRUE(worker);
  EXPECT_NE(*worker, std::this_thread::get_id());
}

}  // namespace
