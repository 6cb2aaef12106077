/*
 * Both measures put questions to the solver with a move limit and read how the search ended. A
 * search that runs out of moves is a real answer, no solution that short, while one that stored
 * more states than the cap answers nothing. Callers must pass the true minimum, since the limits
 * are derived from it.
 */
#include "solution_measures.h"

#include "core/route_walk.h"
#include "core/tile_rules.h"
#include "solver/moves.h"
#include "solver/solver.h"

namespace levels {

OpeningCount countOpenings(const core::Board& board, int minMoves, size_t stateCap, int stopAbove) {
  OpeningCount count;
  if (minMoves < 1) return count;
  const std::vector<solver::Move> moves = solver::legalMoves(board);
  count.firstMoves = static_cast<int>(moves.size());
  for (const solver::Move& m : moves) {
    core::Board next = board;
    if (!solver::applyMove(next, m)) continue;
    bool opens;
    // With a minimum of 1 no moves are left after this one, so the board is tested directly.
    if (minMoves == 1) {
      opens = core::isSolved(next);
    } else {
      const solver::SolveResult r = solver::solve(next, {minMoves - 1, stateCap});
      // For a minimum of 5 the limit is 4: running out of moves means this move is no opening,
      // running out of states leaves known false.
      if (r.status == solver::SolveStatus::LimitReached && r.states > stateCap) return count;
      opens = r.status == solver::SolveStatus::Solved;
    }
    // With stopAbove 3 the count ends at 4, to be read as more than 3.
    if (opens && ++count.openings > stopAbove && stopAbove > 0) break;
  }
  count.known = true;
  return count;
}

bool everySolutionTurns(const core::Board& board, int minMoves, size_t stateCap) {
  constexpr int kMovableTurnH = core::codeOf(core::kTypeTurnH, 0);
  constexpr int kMovableTurnV = core::codeOf(core::kTypeTurnV, 0);
  std::vector<int> codes = board.codes;
  bool any = false;
  for (int& c : codes) {
    if (c == kMovableTurnH) c = core::codeOf(6, 0);
    else if (c == kMovableTurnV) c = core::codeOf(7, 0);
    else continue;
    any = true;
  }
  if (!any || minMoves < 1) return false;
  const solver::SolveResult r = solver::solve(core::Board::fromCodes(board.n, codes), {minMoves, stateCap});
  if (r.status == solver::SolveStatus::Unsolvable) return true;
  // A board solved within minMoves gives false here, as a shortest solution without such a turn
  // exists.
  return r.status == solver::SolveStatus::LimitReached && r.states <= stateCap;
}

}  // namespace levels
