#include "editor/solve_check.h"

#include "core/board.h"
#include "solver.h"

namespace editor {

namespace {
// Enough for every shipped level; keeps the editor responsive on a board
// whose search would run away.
constexpr size_t kMaxStates = 3000000;
}  // namespace

std::string minimalMovesText(int boardSize, const std::vector<int>& cellCodes) {
  const core::Board board = core::Board::fromCodes(boardSize, cellCodes);
  levels::SolveLimits limits;
  limits.maxStates = kMaxStates;
  const levels::SolveResult result = levels::solve(board, limits);
  switch (result.status) {
    case levels::SolveStatus::Solved: return "Minimal moves: " + std::to_string(result.minMoves);
    case levels::SolveStatus::Unsolvable: return "No solution";
    case levels::SolveStatus::LimitReached: return "Minimal moves: unknown (search too large)";
    case levels::SolveStatus::BadBoard: break;
  }
  return "No solution (the board can not be read)";
}

}  // namespace editor
