/*
 * Runs queued jobs on a fixed set of threads, and jobs over the limit on the thread that brings
 * them. The queue and its counts change under mutex_, while backlogged_ is a copy that can be read
 * without the lock. Thread-local values carry what a job may ask about itself to the static
 * queuedAt() and refusing().
 */
#include "connection_pool.h"

namespace pebbleway_server {

namespace {

thread_local ConnectionPool::Clock::time_point tQueuedAt{};
thread_local bool tRefusing = false;

}  // namespace

ConnectionPool::ConnectionPool(size_t workers) {
  workers_.reserve(workers);
  for (size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::limitOpen(size_t maxOpen) {
  std::lock_guard<std::mutex> lock(mutex_);
  maxOpen_ = maxOpen;
}

bool ConnectionPool::refusing() { return tRefusing; }

size_t ConnectionPool::open() {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

void ConnectionPool::enqueue(std::function<void()> job) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (open_ >= maxOpen_) {
      // The job runs without the lock, since it may call open(), which takes the same mutex. It is
      // not counted in open_.
      lock.unlock();
      tRefusing = true;
      job();
      tRefusing = false;
      return;
    }
    ++open_;
    jobs_.push_back({Clock::now(), std::move(job)});
    noteBacklog();
  }
  wake_.notify_one();
}

void ConnectionPool::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_)
    if (t.joinable()) t.join();
}

ConnectionPool::Clock::time_point ConnectionPool::queuedAt() {
  return tQueuedAt == Clock::time_point{} ? Clock::now() : tQueuedAt;
}

// With three jobs queued and two workers idle this is true; with two and two it is false.
void ConnectionPool::noteBacklog() { backlogged_.store(jobs_.size() > idle_, std::memory_order_relaxed); }

void ConnectionPool::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      noteBacklog();
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      // Queued connections still get their turn, if only to be closed.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      noteBacklog();
    }
    tQueuedAt = job.queued;
    job.run();
    tQueuedAt = {};
    // The count falls only once the job has returned, so open_ covers waiting and serving alike.
    std::lock_guard<std::mutex> lock(mutex_);
    --open_;
  }
}

}  // namespace pebbleway_server
