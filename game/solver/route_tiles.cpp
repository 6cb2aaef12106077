#include "solver/route_tiles.h"

#include <numeric>
#include <utility>

#include "core/route_walk.h"

namespace solver {

RouteTiles tilesOnSolvedRoute(const core::Board& board, const SolveLimits& limits) {
  return routeTilesOf(board, solve(board, limits));
}

RouteTiles routeTilesOf(const core::Board& board, SolveResult solved) {
  RouteTiles out;
  out.status = solved.status;
  if (solved.status != SolveStatus::Solved) return out;
  core::Board work = board;
  std::vector<int> tileIn(board.cellCount());
  std::iota(tileIn.begin(), tileIn.end(), 0);
  for (const Move& m : solved.moves) {
    if (!applyMove(work, m)) {
      // The search only hands out legal moves; a refusal here means the two
      // disagree about the rules, and no tile can be trusted to be on route.
      out.status = SolveStatus::BadBoard;
      return out;
    }
    if (m.kind == Move::Slide) std::swap(tileIn[m.from], tileIn[m.to]);
  }
  core::RouteCheck check = core::checkFinishGame(work);
  if (!check.solved) {
    out.status = SolveStatus::BadBoard;
    return out;
  }
  for (size_t k = 1; k < check.steps.size(); ++k) out.tiles.push_back(tileIn[check.steps[k].cell]);
  out.minMoves = solved.minMoves;
  out.moves = std::move(solved.moves);
  return out;
}

}  // namespace solver
