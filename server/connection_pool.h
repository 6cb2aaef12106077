#pragma once
// The fixed set of workers that serve accepted connections, first come
// first served. Each connection remembers when it was accepted, so the time
// it spent waiting for a free worker counts against its request deadline: a
// stalled client cannot buy itself a fresh allowance by queueing.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pebbleway_server {

class ConnectionPool : public httplib::TaskQueue {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ConnectionPool(size_t workers);
  ~ConnectionPool() override;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // At most `maxOpen` connections are queued or served at once; a job for
  // one more runs at once on the calling (accepting) thread instead, where
  // refusing() tells it to turn its connection away.
  void limitOpen(size_t maxOpen);
  static bool refusing();
  // Connections queued or being served.
  size_t open();

  void enqueue(std::function<void()> job) override;
  // Runs what is queued, then joins the workers.
  void shutdown() override;

  // Some connection is queued with no idle worker to take it.
  bool backlogged() const { return backlogged_.load(std::memory_order_relaxed); }

  // Inside a job: when it was queued (the accept time of its connection).
  // Outside any job: now.
  static Clock::time_point queuedAt();

 private:
  struct Job {
    Clock::time_point queued;
    std::function<void()> run;
  };
  void work();
  void noteBacklog();  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  size_t idle_ = 0;
  size_t open_ = 0;
  size_t maxOpen_ = static_cast<size_t>(-1);
  std::atomic<bool> backlogged_{false};
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace pebbleway_server
