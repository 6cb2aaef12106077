/*
 * Answers time queries from either the system clock or a start time plus accumulated frame
 * seconds, with the state held in atomics.
 */
#include "eng/time/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>


namespace eng {

namespace {

std::atomic<ClockSource> gSource{ClockSource::EngineFrames};

int64_t wallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::atomic<double> gEngineTime{0};

// The default start is taken on first use, not at program load.
std::atomic<int64_t>& startMs() {
  static std::atomic<int64_t> start{wallMs()};
  return start;
}

}  // namespace

void setClockSource(ClockSource source) { gSource = source; }
ClockSource clockSource() { return gSource; }
// Keeps the engine time gathered so far, which still adds to the new start.
void setEngineClockStart(std::optional<int64_t> ms) { startMs() = ms ? *ms : wallMs(); }

int64_t engineClockMs() {
  if (gSource == ClockSource::Wall) return wallMs();
  return startMs() + static_cast<int64_t>(std::llround(engineTime() * 1000.0));
}

double engineTime() { return gEngineTime.load(); }
void advanceEngineTime(double dt) { gEngineTime.store(gEngineTime.load() + dt); }
void resetEngineTime() { gEngineTime.store(0); }

}  // namespace eng
