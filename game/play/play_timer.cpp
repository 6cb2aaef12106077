/*
 * Takes the time played as the difference of two clock readings.
 */
#include "play/play_timer.h"

#include "res/util.h"

void PlayTimer::start() { startedMs_ = Util::systemCurrentMilisecond(); }

void PlayTimer::stop() { playedMs_ = Util::systemCurrentMilisecond() - startedMs_; }

// Call after stop(), which overwrites playedMs_.
void PlayTimer::creditWideBoard(int boardSize) {
  if (boardSize == 5) playedMs_ -= kWideBoardCreditMs;
}
