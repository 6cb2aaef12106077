/*
 * Runs the solver on a board, at once or on a worker thread, and words the result as one line of
 * text. The worker and the owner share a Job holding two flags and the text. Both cancel and poll
 * join the worker and drop the job, which leaves the object ready for another start.
 */
#include "editor/solve_check.h"

#include <new>

#include "core/board.h"

namespace editor {

std::string solveResultText(const solver::SolveResult& result) {
  switch (result.status) {
    case solver::SolveStatus::Solved: return "Minimal moves: " + std::to_string(result.minMoves);
    case solver::SolveStatus::Unsolvable: return "No solution";
    case solver::SolveStatus::LimitReached: return "Too hard to decide";
    case solver::SolveStatus::Cancelled: return {};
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
  // The old worker must be joined first: assigning to a std::thread that is still joinable
  // terminates the program.
  cancel();
  auto job = std::make_shared<Job>();
  job_ = job;
  const size_t maxStates = maxStates_;
  worker_ = std::thread([job, boardSize, codes = std::move(cellCodes), maxStates] {
    solver::SolveLimits limits;
    limits.maxStates = maxStates;
    limits.cancel = &job->cancel;
    try {
      job->text = solveResultText(solver::solve(core::Board::fromCodes(boardSize, codes), limits));
    } catch (const std::bad_alloc&) {
      // An exception must not leave the worker; a search the memory cannot
      // hold is one too hard to decide.
      job->text = solveResultText({solver::SolveStatus::LimitReached});
    }
    // Stored last, with release order, so that once poll's acquire load sees it the text is
    // complete.
    job->done.store(true, std::memory_order_release);
  });
}

void SolveCheck::cancel() {
  if (job_) job_->cancel.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

std::optional<std::string> SolveCheck::poll() {
  if (!job_ || !job_->done.load(std::memory_order_acquire)) return std::nullopt;
  worker_.join();
  std::string text = std::move(job_->text);
  job_.reset();
  return text;
}

}  // namespace editor
