#pragma once
// After "Save Data" the author is told how hard the saved layout is, so
// that no unsolvable level leaves the editor unnoticed. The search runs on a
// worker thread, so the editor keeps drawing while it runs; a later save or
// leaving the screen cancels it.
#include <optional>
#include <string>
#include <vector>

#include "solver/search_budget.h"
#include "solver/search_task.h"
#include "solver/solver.h"

namespace editor {

// The game's one search budget: enough for every shipped level many times
// over (the generator keeps none that needs more than 150,000); past it the
// answer is "Too hard to decide".
inline constexpr size_t kSolveCheckStates = solver::kSearchBudgetStates;

// "Minimal moves: N", "No solution", "Too hard to decide" past the cap, or a
// line saying that the board could not be read; empty for a cancelled search.
std::string solveResultText(const solver::SolveResult& result);

// The check done at once on the calling thread.
std::string minimalMovesText(int boardSize, const std::vector<int>& cellCodes,
                             size_t maxStates = kSolveCheckStates);

// One check at a time on a worker (a solver::SearchTask). The owner starts
// it, polls it from its frame update on the main thread and hears the answer
// there; nothing of the worker runs engine code.
class SolveCheck {
 public:
  explicit SolveCheck(size_t maxStates = kSolveCheckStates) : maxStates_(maxStates) {}
  SolveCheck(const SolveCheck&) = delete;
  SolveCheck& operator=(const SolveCheck&) = delete;

  // Cancels a check still running, then checks this board.
  void start(int boardSize, std::vector<int> cellCodes);
  // Stops a running check; its answer is never given. Returns once the
  // worker has let go (the search looks at the flag every few hundred
  // microseconds).
  void cancel() { search_.cancel(); }
  // True from start until the answer has been taken by poll.
  bool busy() const { return search_.running(); }
  // The answer once the search is done, exactly once; nothing while it runs.
  std::optional<std::string> poll() { return search_.poll(); }

 private:
  size_t maxStates_;
  solver::SearchTask<std::string> search_;
};

}  // namespace editor
