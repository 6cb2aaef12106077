#pragma once
// Runs engine frames (which deliver HTTP completions) until a condition
// holds or a wall-clock limit passes.
#include <chrono>
#include <functional>
#include <thread>

#include "eng/app/director.h"

namespace net_test {

inline bool runFramesUntil(const std::function<bool()>& done, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    eng::Director::instance().mainLoop(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace net_test
