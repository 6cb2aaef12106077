/*
 * Runs the work of one frame in a fixed order: queued functions, then actions, then timers. Timers
 * are held through pointers and walked by index, so a callback may add one while the walk goes on.
 * Removal sets a mark that lookups and the walk skip, and sweep() erases marked timers once the
 * walk is over.
 */
#include "eng/time/scheduler.h"

#include <algorithm>
#include <cmath>

#include "eng/time/action_manager.h"

namespace eng {
namespace {
// Frame times are sums of 1/60; a tolerance keeps "0.5 s" from landing a frame late.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler& Scheduler::instance() {
  static Scheduler scheduler;
  return scheduler;
}

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
  for (const auto& t : timers_) {
    if (!t->removed && t->target == target && t->key == key) return t.get();
  }
  return nullptr;
}

void Scheduler::schedule(const void* target, const std::string& key, Callback cb, float interval,
                         int repeat, float delay, bool paused) {
  if (Timer* existing = find(target, key)) {
    // Rescheduling a key replaces its timing, as a new schedule would.
    existing->removed = true;
  }
  auto t = std::make_unique<Timer>();
  t->target = target;
  t->key = key;
  t->cb = std::move(cb);
  t->interval = std::max(0.0f, interval);
  t->delay = std::max(0.0f, delay);
  t->repeat = repeat;
  // The first firing then waits for the delay alone, later ones for the interval.
  t->useDelay = delay > 0;
  t->paused = paused;
  timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const void* target, const std::string& key) {
  if (Timer* t = find(target, key)) t->removed = true;
  // During the timer walk erasing would shift the indexes, so update() sweeps at its end instead.
  if (!updating_) sweep();
}

void Scheduler::unscheduleAll(const void* target) {
  for (auto& t : timers_) {
    if (t->target == target) t->removed = true;
  }
  if (!updating_) sweep();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
  return find(target, key) != nullptr;
}

// Also pauses the target's actions; a paused timer gathers no time.
void Scheduler::pauseTarget(const void* target) {
  for (auto& t : timers_) {
    if (t->target == target) t->paused = true;
  }
  ActionManager::instance().pauseTarget(target);
}

void Scheduler::resumeTarget(const void* target) {
  for (auto& t : timers_) {
    if (t->target == target) t->paused = false;
  }
  ActionManager::instance().resumeTarget(target);
}

// The queue has its own lock, so other threads may call this.
void Scheduler::performInMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // The functions run after the lock is released, so one may queue another; that one runs next
    // frame.
    work.swap(queue_);
  }
  for (auto& fn : work) fn();

  ActionManager::instance().update(dt);

  updating_ = true;
  for (auto& t : timers_) t->fresh = false;
  // Every-frame callbacks (interval 0, no delay) run before timed ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < timers_.size(); ++i) {
      Timer* t = timers_[i].get();
      bool everyFrame = t->interval == 0 && !t->useDelay;
      if ((pass == 0) != everyFrame) continue;
      if (t->removed || t->paused || t->fresh) continue;
      t->phase += dt;
      t->sinceLast += dt;
      double need = t->useDelay ? t->delay : t->interval;
      if (t->phase + kEpsilon < need) continue;
      // The callback gets the time gathered since its last firing, not the nominal interval.
      float fireDt = static_cast<float>(t->sinceLast);
      t->sinceLast = 0;
      // Keeps the remainder: with an interval of 0.5, a phase of 0.52 leaves 0.02, and 1.7 leaves
      // 1.2, reduced below to 0.2.
      t->phase -= need;
      // At most one firing a frame; a long frame does not cause a burst.
      if (t->interval <= 0 || t->phase > t->interval) t->phase = t->interval > 0 ? std::fmod(t->phase, t->interval) : 0;
      t->useDelay = false;
      ++t->fired;
      // Counting from 0, a repeat of 2 gives three firings; a negative one never runs out. The
      // mark precedes the callback, which can therefore schedule the same key again.
      if (t->repeat >= 0 && t->fired > t->repeat) t->removed = true;
      Callback cb = t->cb;  // the callback may unschedule itself
      cb(fireDt);
    }
  }
  updating_ = false;
  sweep();
}

void Scheduler::sweep() {
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                timers_.end());
}

// Leaves running actions alone; only timers and queued functions go.
void Scheduler::clear() {
  timers_.clear();
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.clear();
}

}  // namespace eng
