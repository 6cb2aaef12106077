#pragma once
// Settles which tiles of a level carry its stars: tiles of the picked codes
// that a finished route passes, found by the solver. Most boards are searched
// in well under a frame and answered at once; a board the quick search does
// not settle is searched on a worker thread, so no frame waits on it. That
// search stops at the game's search budget (solver/search_budget.h): a board
// past it gets no stars, as one with no route does.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/board.h"
#include "solver/route_tiles.h"
#include "solver/search_task.h"

class StarWorker {
 public:
  // The most states the search may store while a frame waits for it.
  static constexpr size_t kQuickStates = solver::kFrameSearchStates;
  size_t quickStates = kQuickStates;

  StarWorker() = default;
  StarWorker(const StarWorker&) = delete;
  StarWorker& operator=(const StarWorker&) = delete;
  ~StarWorker() { stop(); }

  // The stars at once (one flag per cell) when the quick search settles the
  // board; otherwise nullopt, and the full search runs on the worker. The
  // tile choice draws on an engine seeded by `seed`, so the answer does not
  // depend on which thread gives it.
  std::optional<std::vector<bool>> start(const core::Board& board, std::vector<int> picks, uint32_t seed);
  bool pending() const { return search_.running(); }
  // Whether a pending search runs in slices at each poll (no threads): then
  // waiting for it would hold the frame to its end.
  bool inSlices() const { return search_.inSlices(); }
  void runInSlices(bool inSlices) { search_.setInSlices(inSlices); }
  // The worker's stars once it is done, without waiting.
  std::optional<std::vector<bool>> poll();
  // The worker's stars, waiting for them (nothing placed when none runs).
  std::vector<bool> wait();
  // Asks a running search to stop and waits until it has.
  void stop();
  // The fewest moves that solve the board the stars were placed for, known
  // once they are (the same search finds both); -1 before, or when it found
  // no route.
  int minMoves() const { return minMoves_; }
  // The board the stars were placed for and a shortest solution of it,
  // known once they are (empty before, or when it found no route).
  const core::Board& board() const { return board_; }
  const std::vector<solver::Move>& solution() const { return solution_; }

 private:
  // Logs on the main thread, where the log may be written.
  std::vector<bool> starsFor(const solver::RouteTiles& route);

  core::Board board_;
  std::vector<int> picks_;
  uint32_t seed_ = 0;
  int minMoves_ = -1;
  std::vector<solver::Move> solution_;
  solver::SearchTask<solver::RouteTiles> search_;
};
