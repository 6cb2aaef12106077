#pragma once
// Which tiles a finished route passes. The search treats tiles of one code as
// alike, so its moves are replayed on tile identities (a tile is known by the
// cell it starts in) to learn which tile ends up in which route cell.
#include <cstddef>
#include <vector>

#include "core/board.h"
#include "solver/search_budget.h"
#include "solver/solver.h"

namespace solver {

struct RouteTiles {
  SolveStatus status = SolveStatus::BadBoard;
  // The starting cells of the tiles the solved route passes after the start,
  // in route order, the finish last. Empty unless status is Solved.
  std::vector<int> tiles;
  // The fewest moves that solve the board; -1 unless status is Solved.
  int minMoves = -1;
  // One shortest solution; empty unless status is Solved.
  std::vector<Move> moves;
};

RouteTiles tilesOnSolvedRoute(const core::Board& board, const SolveLimits& limits = {});
// The same from a search already run on the board.
RouteTiles routeTilesOf(const core::Board& board, SolveResult solved);

}  // namespace solver
