#pragma once
// One line a second for a thing that can happen thousands of times a
// second under a flood (refused connections, refused generations): the
// first is written, the rest are counted into the next line.
#include <chrono>
#include <cstddef>
#include <mutex>

namespace pebbleway_server {

class LogThrottle {
 public:
  // True when a line may be written now; `heldBack` is then how many were
  // not written since the last one.
  bool allow(size_t& heldBack) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    if (written_ && now - last_ < std::chrono::seconds(1)) {
      ++heldBack_;
      return false;
    }
    written_ = true;
    last_ = now;
    heldBack = heldBack_;
    heldBack_ = 0;
    return true;
  }

 private:
  std::mutex mutex_;
  bool written_ = false;
  std::chrono::steady_clock::time_point last_{};
  size_t heldBack_ = 0;
};

}  // namespace pebbleway_server
