#pragma once
// One move of the player as the solver counts them: a slide of a movable
// tile to any cell of the empty run beside it, or a tap that turns a movable
// turnable straight.
#include <string>
#include <vector>

#include "core/board.h"

namespace solver {

struct Move {
  enum Kind : unsigned char { Slide, Tap };
  Kind kind = Slide;
  int from = -1;
  int to = -1;  // the tapped cell for a tap
  bool operator==(const Move&) const = default;
};

// Every legal move of a board, slides before taps, in cell order.
std::vector<Move> legalMoves(const core::Board& board);
// Applies a move after checking it is legal; false (board unchanged) if not.
bool applyMove(core::Board& board, const Move& move);
// "slide 5>7" or "tap 3", cells as indices.
std::string describeMove(const Move& move);

}  // namespace solver
