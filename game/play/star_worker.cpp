#include "play/star_worker.h"

#include <chrono>
#include <random>
#include <utility>

#include "core/star_picks.h"
#include "eng/base/log.h"
#include "solver/route_tiles.h"

std::vector<bool> StarWorker::starsFor(const solver::RouteTiles& route) {
  minMoves_ = route.minMoves;
  if (route.status != solver::SolveStatus::Solved) {
    eng::log("stars: the search found no route (%s); the level has no stars", solver::statusName(route.status));
    return std::vector<bool>(board_.codes.size(), false);
  }
  std::mt19937 rng(seed_);
  return core::placeStarsOnRoute(board_.codes, route.tiles, picks_, rng);
}

std::optional<std::vector<bool>> StarWorker::start(const core::Board& board, std::vector<int> picks, uint32_t seed) {
  stop();
  board_ = board;
  picks_ = std::move(picks);
  seed_ = seed;
  solver::SolveLimits quick;
  quick.maxStates = quickStates;
  solver::RouteTiles route = solver::tilesOnSolvedRoute(board_, quick);
  if (route.status != solver::SolveStatus::LimitReached) return starsFor(route);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  result_ = std::async(std::launch::async, [board = board_, cancel = cancel_] {
    solver::SolveLimits full;
    full.cancel = cancel.get();
    return solver::tilesOnSolvedRoute(board, full);
  });
  return std::nullopt;
}

std::optional<std::vector<bool>> StarWorker::poll() {
  if (!result_.valid() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
  return wait();
}

std::vector<bool> StarWorker::wait() {
  if (!result_.valid()) return {};
  solver::RouteTiles route = result_.get();
  cancel_.reset();
  return starsFor(route);
}

void StarWorker::stop() {
  if (cancel_) cancel_->store(true);
  if (result_.valid()) result_.wait();
  result_ = {};
  cancel_.reset();
  minMoves_ = -1;
}
