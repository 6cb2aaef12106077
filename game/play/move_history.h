#pragma once
// The moves that changed the board this play, oldest first: the count on the
// bottom panel, the fewest kept at the solve, and what undo takes back from
// the end.
#include <cstddef>
#include <vector>

#include "core/play_state.h"

class MoveHistory {
 public:
  const std::vector<core::Move>& moves() const { return moves_; }
  size_t size() const { return moves_.size(); }
  bool empty() const { return moves_.empty(); }
  const core::Move& last() const { return moves_.back(); }

  void record(const core::Move& move) { moves_.push_back(move); }
  // A held tile's one-cell slides by keys are one move while they stay on
  // one line from where it was picked up: a slide that goes on from the end
  // of the last recorded move (index heldMove, -1 when none) of the same
  // tile joins it, and one that brings the tile back home drops it. Returns
  // the index of the move the slide now belongs to, -1 when it was dropped.
  int recordKeySlide(const core::Move& slide, int heldMove, int boardSize);
  // The move that takes the last one back; drop it once it is applied.
  core::Move lastReversed() const { return moves_.back().reversed(); }
  void dropLast() { moves_.pop_back(); }
  void clear() { moves_.clear(); }

 private:
  std::vector<core::Move> moves_;
};
