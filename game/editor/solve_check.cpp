/*
 * Words a solver result as the one line the author reads, for a search made at once on the calling
 * thread or handed in slices to a worker. Both ways build the board from the size and cell codes
 * and end in the same text function, so they word an answer alike.
 */
#include "editor/solve_check.h"

#include <new>

#include "core/board.h"
#include "solver/solve_step.h"

namespace editor {

std::string solveResultText(const solver::SolveResult& result) {
  switch (result.status) {
    case solver::SolveStatus::Solved: return "Minimal moves: " + std::to_string(result.minMoves);
    case solver::SolveStatus::Unsolvable: return "No solution";
    case solver::SolveStatus::LimitReached: return "Too hard to decide";
    case solver::SolveStatus::Cancelled: return {};
    // Leaves the switch for the return below it, so a status that matches no case also gets a
    // text.
    case solver::SolveStatus::BadBoard: break;
  }
  return "No solution (the board can not be read)";
}

std::string minimalMovesText(int boardSize, const std::vector<int>& cellCodes, size_t maxStates) {
  solver::SolveLimits limits;
  limits.maxStates = maxStates;
  return solveResultText(solver::solve(core::Board::fromCodes(boardSize, cellCodes), limits));
}

void SolveCheck::start(int boardSize, std::vector<int> cellCodes) {
  solver::SolveLimits limits;
  limits.maxStates = maxStates_;
  auto step = solver::solveStep<std::string>(core::Board::fromCodes(boardSize, cellCodes), {}, limits,
                                             [](const solver::SolveResult& solved) { return solveResultText(solved); });
  // The lambda holds the step itself, moved in, because start has returned by the time later
  // slices run. It captures neither this object nor the limits.
  search_.launchInSlices([step = std::move(step)](const std::atomic<bool>* cancel,
                                                  solver::SearchTask<std::string>::Clock::time_point until)
                             -> std::optional<std::string> {
    try {
      return step(cancel, until);
    } catch (const std::bad_alloc&) {
      // The answer is a line for the author, not an exception on the main
      // thread; a search the memory cannot hold is one too hard to decide.
      return solveResultText({solver::SolveStatus::LimitReached});
    }
  });
}

}  // namespace editor
