#pragma once
// Figures of a board's shortest solutions beyond their length. The second
// difficulty measure next to minimal moves: how many of a
// board's first moves begin a shortest solution. A board where most first
// moves lead away from every shortest solution leaves the player fewer good
// guesses, so fewer openings means harder.
#include <cstddef>

#include "core/board.h"

namespace levels {

struct OpeningCount {
  bool known = false;  // false when a search hit its cap
  int openings = 0;    // first moves after which minMoves - 1 moves are enough
  int firstMoves = 0;  // legal first moves
};

// `minMoves` is the board's proven minimal move count. Counting stops once
// more than `stopAbove` openings are found (0: count them all).
OpeningCount countOpenings(const core::Board& board, int minMoves, size_t stateCap, int stopAbove = 0);

// Does every shortest solution turn a turnable straight? Asked of the board
// with its movable turnable straights made plain ones, which slide the same
// but cannot turn: yes when that board needs more than minMoves moves.
// False when a search hit its cap.
bool everySolutionTurns(const core::Board& board, int minMoves, size_t stateCap);

}  // namespace levels
