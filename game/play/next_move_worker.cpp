/*
 * Answers from the cheapest source first: the answer already held, the kept boards, a capped
 * search in the frame, then the full search in slices. board_ is the board that ready_ and the
 * running search belong to, and searching_ says whether it counts. Both kinds of search end in
 * take, which keeps the solution and sets ready_.
 */
#include "play/next_move_worker.h"

#include "solver/solve_step.h"

void NextMoveWorker::knowSolution(const core::Board& start, const std::vector<solver::Move>& solution) {
  cache_.keep(start, solution);
  cache_.boardMade(start);
}

solver::NextMove NextMoveWorker::take(const solver::SolveResult& solved) {
  cache_.keepAnswer(board_, solved);
  ready_ = solver::nextMoveOf(solved);
  return *ready_;
}

void NextMoveWorker::launch() {
  solver::SolveLimits full;
  full.maxStates = kMostStates;
  // The result is passed on whole, because take gives it to the cache before reducing it to one
  // move.
  search_.launchInSlices(solver::solveStep<solver::SolveResult>(board_, cache_.known(), full,
                                                                [](const solver::SolveResult& solved) { return solved; }));
}

std::optional<solver::NextMove> NextMoveWorker::start(const core::Board& board) {
  const bool running = isFor(board) && pending();
  if (isFor(board)) {
    if (ready_) return ready_;
    if (std::optional<solver::NextMove> done = poll()) return done;
  } else {
    // Stop before board_ changes: take files a result under board_, so an old search would be kept
    // for the wrong board.
    stop();
    board_ = board;
    searching_ = true;
    if (std::optional<solver::NextMove> kept = cache_.find(board_)) return ready_ = kept;
  }
  // A board near the finish is settled inside the frame, whether or not a
  // search for it already runs on the worker.
  solver::SolveLimits quick;
  quick.maxStates = quickStates;
  const solver::SolveResult solved = solver::solveToward(board_, cache_.known(), quick);
  if (solver::settlesHint(solved)) {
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
