#pragma once
// The engine's millisecond clock: the wall time at start plus the engine time
// since, so a headless run on the fake clock sees time pass exactly as its
// frames say, while the date stays the real one.
#include <cstdint>

namespace eng {

int64_t engineClockMs();

}  // namespace eng
