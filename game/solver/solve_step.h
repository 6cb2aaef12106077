#pragma once
// The solver's search as a SearchTask step: solveToward run in slices (or
// to its end on a worker), its answer turned into the owner's result by
// `finish` where it ends. The search is made on its first slice, on the
// thread that runs it.
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/board.h"
#include "solver/search_task.h"
#include "solver/solver.h"

namespace solver {

template <typename Result, typename Finish>
typename SearchTask<Result>::Step solveStep(core::Board board, std::vector<KnownBoard> known, SolveLimits limits,
                                            Finish finish) {
  auto solving = std::make_shared<std::unique_ptr<SteppedSolve>>();
  return [board = std::move(board), known = std::move(known), limits, finish = std::move(finish), solving](
             const std::atomic<bool>* cancel, std::chrono::steady_clock::time_point until) -> std::optional<Result> {
    if (!*solving) {
      SolveLimits own = limits;
      own.cancel = cancel;
      *solving = std::make_unique<SteppedSolve>(board, known, own);
    }
    std::optional<SolveResult> solved = (*solving)->runUntil(until);
    if (!solved) return std::nullopt;
    return finish(*solved);
  };
}

}  // namespace solver
