#pragma once
// The time of one play: from the level's start (or the last long idle that
// the solve cut short) to the solve, in milliseconds of the system clock.
#include <cstdint>

class PlayTimer {
 public:
  // A 5 x 5 board's time is counted this much shorter.
  static constexpr int64_t kWideBoardCreditMs = 5000;

  void start();
  // The solve: the time played is fixed.
  void stop();
  void creditWideBoard(int boardSize);
  int64_t startedMs() const { return startedMs_; }
  int64_t playedMs() const { return playedMs_; }
  // Set from outside only to stage a long wait or a known time.
  void setStartedMs(int64_t ms) { startedMs_ = ms; }
  void setPlayedMs(int64_t ms) { playedMs_ = ms; }

 private:
  int64_t startedMs_ = 0;
  int64_t playedMs_ = 0;
};
