#pragma once
// Finds the next-move hint for the board as it stands without holding a
// frame: the boards of earlier answers and a search capped to what fits in
// a frame answer at once; a board they do not settle is searched on a worker
// thread, polled from the frame update. Each answer's solution is kept for
// the level, so following the hints costs no search after the first.
#include <atomic>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>

#include "core/board.h"
#include "solver/next_move.h"
#include "solver/route_tiles.h"

class NextMoveWorker {
 public:
  static constexpr size_t kQuickStates = solver::kFrameSearchStates;
  size_t quickStates = kQuickStates;

  NextMoveWorker() = default;
  NextMoveWorker(const NextMoveWorker&) = delete;
  NextMoveWorker& operator=(const NextMoveWorker&) = delete;
  ~NextMoveWorker() { stop(); }

  // The answer at once when the kept boards or the quick search settle the
  // board; otherwise nullopt, and the full search runs on the worker. A
  // request still running is dropped first.
  std::optional<solver::NextMove> start(const core::Board& board);
  bool pending() const { return result_.valid(); }
  // The worker's answer once it is done, without waiting.
  std::optional<solver::NextMove> poll();
  // The worker's answer, waiting for it (a BadBoard answer when none runs).
  solver::NextMove wait();
  // Asks a running search to stop and waits until it has; its answer is lost.
  void stop();
  // Stops, and forgets the boards kept: a new level.
  void forget();
  size_t keptBoards() const { return cache_.size(); }

 private:
  solver::NextMove take(const solver::SolveResult& solved);

  core::Board board_;
  solver::NextMoveCache cache_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::future<solver::SolveResult> result_;
};
