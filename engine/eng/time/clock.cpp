#include "eng/time/clock.h"

#include <chrono>
#include <cmath>

#include "eng/app/director.h"

namespace eng {

int64_t engineClockMs() {
  static const int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
  return startMs + static_cast<int64_t>(std::llround(Director::instance().getTotalTime() * 1000.0));
}

}  // namespace eng
