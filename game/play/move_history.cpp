/*
 * Adds a one-cell slide to the last recorded move when it carries that move on, else records it
 * separately.
 */
#include "play/move_history.h"

int MoveHistory::recordKeySlide(const core::Move& move, int joinAt, int n) {
  const bool joins = joinAt >= 0 && joinAt == static_cast<int>(moves_.size()) - 1 &&
                     moves_.back().kind == core::Move::Kind::Slide && moves_.back().tile == move.tile &&
                     moves_.back().to == move.from &&
                     (moves_.back().from % n == move.to % n || moves_.back().from / n == move.to / n);
  if (!joins) {
    moves_.push_back(move);
    return static_cast<int>(moves_.size()) - 1;
  }
  moves_.back().to = move.to;
  // Cell 5 to 6, then 6 back to 5, leaves no move to count or undo.
  if (moves_.back().from == moves_.back().to) {
    moves_.pop_back();
    return -1;
  }
  return joinAt;
}
