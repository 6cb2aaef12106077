#include "play/next_move_worker.h"

#include <chrono>

solver::NextMove NextMoveWorker::take(const solver::SolveResult& solved) {
  if (solved.status == solver::SolveStatus::Solved) cache_.keep(board_, solved.moves);
  return solver::nextMoveOf(solved);
}

std::optional<solver::NextMove> NextMoveWorker::start(const core::Board& board) {
  stop();
  board_ = board;
  if (std::optional<solver::NextMove> kept = cache_.find(board_)) return kept;
  solver::SolveLimits quick;
  quick.maxStates = quickStates;
  solver::SolveResult solved = solver::solve(board_, quick);
  if (solved.status != solver::SolveStatus::LimitReached) return take(solved);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  result_ = std::async(std::launch::async, [board = board_, cancel = cancel_] {
    solver::SolveLimits full;
    full.cancel = cancel.get();
    return solver::solve(board, full);
  });
  return std::nullopt;
}

std::optional<solver::NextMove> NextMoveWorker::poll() {
  if (!result_.valid() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
  return wait();
}

solver::NextMove NextMoveWorker::wait() {
  if (!result_.valid()) return {};
  const solver::SolveResult solved = result_.get();
  cancel_.reset();
  return take(solved);
}

void NextMoveWorker::stop() {
  if (cancel_) cancel_->store(true);
  if (result_.valid()) result_.wait();
  result_ = {};
  cancel_.reset();
}

void NextMoveWorker::forget() {
  stop();
  cache_.clear();
}
