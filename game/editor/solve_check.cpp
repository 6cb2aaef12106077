#include "editor/solve_check.h"

#include "core/board.h"
#include "solver/solver.h"

namespace editor {

namespace {
// Enough for every shipped level; keeps the editor responsive on a board
// whose search would run away.
constexpr size_t kMaxStates = 3000000;
}  // namespace

std::string minimalMovesText(int boardSize, const std::vector<int>& cellCodes) {
  const core::Board board = core::Board::fromCodes(boardSize, cellCodes);
  solver::SolveLimits limits;
  limits.maxStates = kMaxStates;
  const solver::SolveResult result = solver::solve(board, limits);
  switch (result.status) {
    case solver::SolveStatus::Solved: return "Minimal moves: " + std::to_string(result.minMoves);
    case solver::SolveStatus::Unsolvable: return "No solution";
    case solver::SolveStatus::LimitReached: return "Minimal moves: unknown (search too large)";
    case solver::SolveStatus::BadBoard: break;
  }
  return "No solution (the board can not be read)";
}

}  // namespace editor
