/*
 * Finds the next move by rising cost: the answer at hand, a finished worker search, the kept
 * solutions, a small search in the frame, and last the full search on the worker. board_,
 * searching_ and ready_ describe one board at a time, and a change of board goes through stop
 * first, so a late result is not taken for the new board.
 */
#include "play/next_move_worker.h"

solver::NextMove NextMoveWorker::take(const solver::SolveResult& solved) {
  // Only a solved board has moves worth keeping; other outcomes are remembered in ready_ alone.
  if (solved.status == solver::SolveStatus::Solved) cache_.keep(board_, solved.moves);
  ready_ = solver::nextMoveOf(solved);
  return *ready_;
}

void NextMoveWorker::launch() {
  // The worker searches its own copy of the board and shares only the cancel flag.
  search_.launch([board = board_](const std::atomic<bool>* cancel) {
    solver::SolveLimits full;
    full.maxStates = kMostStates;
    full.cancel = cancel;
    return solver::solve(board, full);
  });
}

std::optional<solver::NextMove> NextMoveWorker::start(const core::Board& board) {
  // False for a search of another board, which stop() ends below, so a new one is launched.
  const bool running = isFor(board) && pending();
  if (isFor(board)) {
    if (ready_) return ready_;
    if (std::optional<solver::NextMove> done = poll()) return done;
  } else {
    stop();
    board_ = board;
    searching_ = true;
    if (std::optional<solver::NextMove> kept = cache_.find(board_)) return ready_ = kept;
  }
  // A board near the finish is settled inside the frame, whether or not a
  // search for it already runs on the worker.
  solver::SolveLimits quick;
  quick.maxStates = quickStates;
  const solver::SolveResult solved = solver::solve(board_, quick);
  if (solved.status != solver::SolveStatus::LimitReached) {
    // The answer is settled, so the worker's search has nothing left to add.
    if (running) search_.cancel();
    return take(solved);
  }
  if (!running) launch();
  return std::nullopt;
}

void NextMoveWorker::prefetch(const core::Board& board) {
  if (isFor(board) && (ready_ || pending())) return;
  stop();
  board_ = board;
  searching_ = true;
  if (std::optional<solver::NextMove> kept = cache_.find(board_)) {
    ready_ = kept;
    return;
  }
  launch();
}

std::optional<solver::NextMove> NextMoveWorker::poll() {
  if (std::optional<solver::SolveResult> solved = search_.poll()) return take(*solved);
  return std::nullopt;
}

void NextMoveWorker::stop() {
  search_.cancel();
  ready_.reset();
  searching_ = false;
}

void NextMoveWorker::forget() {
  stop();
  cache_.clear();
}
