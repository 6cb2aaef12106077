#pragma once
// Per-target callbacks on the one engine clock. Each frame the director calls
// update(dt): first queued main-thread work, then the action manager, then
// every-frame updates, then timed callbacks. Callbacks added during a frame
// first run in the next one, so timing never depends on iteration order.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  static Scheduler& instance();

  // repeat -1: forever; repeat k: fires k + 1 times. delay: before the first firing.
  void schedule(const void* target, const std::string& key, Callback cb, float interval, int repeat,
                float delay, bool paused);
  void unschedule(const void* target, const std::string& key);
  void unscheduleAll(const void* target);
  bool isScheduled(const void* target, const std::string& key) const;
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);

  // Safe from any thread: runs fn on the main thread at the start of the next frame.
  void performInMainThread(std::function<void()> fn);

  void update(float dt);
  // Drops everything (tests and shutdown).
  void clear();

 private:
  struct Timer {
    const void* target;
    std::string key;
    Callback cb;
    double interval, delay;
    int repeat;
    int fired = 0;
    double phase = 0, sinceLast = 0;
    bool useDelay, paused, removed = false, fresh = true;
  };
  Timer* find(const void* target, const std::string& key) const;
  void sweep();

  std::vector<std::unique_ptr<Timer>> timers_;
  bool updating_ = false;
  std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace eng
