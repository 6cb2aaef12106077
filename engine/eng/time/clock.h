#pragma once
// The engine's millisecond clock. In a window it is the wall clock, so a
// date read after a night in the background (no frames run) is today's. On
// the engine's frames (headless runs and tests, the default) it is the wall
// time at start plus the engine time since, so time passes exactly as the
// frames say while the date stays the real one.
#include <cstdint>
#include <optional>

namespace eng {

enum class ClockSource { EngineFrames, Wall };
void setClockSource(ClockSource source);
ClockSource clockSource();
// The wall time, in ms since the epoch, the engine's frames count from:
// given (a test's fixed date) or, with nullopt, now. At first use it is the
// wall time then.
void setEngineClockStart(std::optional<int64_t> ms);

// Milliseconds since the Unix epoch, from the chosen source.
int64_t engineClockMs();

// Seconds of engine frames since the start (or the last reset). The director
// advances it once a frame; what times itself in frames (scroll flings, the
// headless clock) reads it.
double engineTime();
void advanceEngineTime(double dt);
void resetEngineTime();

}  // namespace eng
