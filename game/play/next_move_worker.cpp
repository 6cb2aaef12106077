#include "play/next_move_worker.h"

#include <chrono>

solver::NextMove NextMoveWorker::take(const solver::SolveResult& solved) {
  if (solved.status == solver::SolveStatus::Solved) cache_.keep(board_, solved.moves);
  ready_ = solver::nextMoveOf(solved);
  return *ready_;
}

void NextMoveWorker::launch() {
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  result_ = std::async(std::launch::async, [board = board_, cancel = cancel_] {
    solver::SolveLimits full;
    full.maxStates = kMostStates;
    full.cancel = cancel.get();
    return solver::solve(board, full);
  });
}

std::optional<solver::NextMove> NextMoveWorker::start(const core::Board& board) {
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
    if (running) {
      cancel_->store(true);
      result_.wait();
      result_ = {};
      cancel_.reset();
    }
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
  if (!result_.valid() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
  const solver::SolveResult solved = result_.get();
  cancel_.reset();
  return take(solved);
}

void NextMoveWorker::stop() {
  if (cancel_) cancel_->store(true);
  if (result_.valid()) result_.wait();
  result_ = {};
  cancel_.reset();
  ready_.reset();
  searching_ = false;
}

void NextMoveWorker::forget() {
  stop();
  cache_.clear();
}
