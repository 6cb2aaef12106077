#pragma once
// A lower bound on the moves that solve a board, cheap enough to work out
// for every board a search meets: the estimate a search led by it (best
// first, or deepening) needs to leave out boards no short solution passes.
//
// The finished track passes each cell once (every tile joins two different
// sides), and each cell on it whose tile does not already lead the ball on
// as the track needs must be the last place of a move of its own: a slide
// into it or a tap on it. So the fewest such cells over every track the
// fixed tiles allow is never more than the fewest moves. A move improves one
// cell at most, so the bound falls by one at most per move.
#include "core/board.h"

namespace solver {

// 0 exactly when the board is solved; kNoTrack when the fixed tiles leave no
// track from start to finish, so no moves can solve it.
inline constexpr int kNoTrack = 1 << 20;
int fewestMovesAtLeast(const core::Board& board);

}  // namespace solver
