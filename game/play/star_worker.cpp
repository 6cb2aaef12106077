/*
 * Runs a route search in up to two stages and turns the result into one star flag per cell.
 * start() searches under a small state limit and answers at once unless that limit was reached;
 * then the full search goes to search_, and poll() or wait() collects it. Either way the route
 * ends in starsFor(), which reads the board, picks and seed that start() stored.
 */
#include "play/star_worker.h"

#include <random>
#include <utility>

#include "core/star_picks.h"
#include "eng/base/log.h"
#include "solver/route_tiles.h"
#include "solver/solve_step.h"

std::vector<bool> StarWorker::starsFor(const solver::RouteTiles& route) {
  minMoves_ = route.minMoves;
  solution_ = route.moves;
  if (route.status == solver::SolveStatus::LimitReached) {
    eng::log("stars: the search stopped at its budget of %zu states; the level has no stars",
             solver::kSearchBudgetStates);
    return std::vector<bool>(board_.codes.size(), false);
  }
  if (route.status != solver::SolveStatus::Solved) {
    eng::log("stars: the search found no route (%s); the level has no stars", solver::statusName(route.status));
    return std::vector<bool>(board_.codes.size(), false);
  }
  // A fresh engine for each call keeps the choice repeatable: the same route, picks and seed give
  // the same stars.
  std::mt19937 rng(seed_);
  return core::placeStarsOnRoute(board_.codes, route.tiles, picks_, rng);
}

std::optional<std::vector<bool>> StarWorker::start(const core::Board& board, std::vector<int> picks, uint32_t seed) {
  // The old search ends before board_, picks_ and seed_ change, since starsFor() pairs them with
  // the result that arrives.
  stop();
  board_ = board;
  picks_ = std::move(picks);
  seed_ = seed;
  solver::SolveLimits quick;
  quick.maxStates = quickStates;
  solver::RouteTiles route = solver::tilesOnSolvedRoute(board_, quick);
  if (route.status != solver::SolveStatus::LimitReached) return starsFor(route);
  solver::SolveLimits full;
  full.maxStates = solver::kSearchBudgetStates;
  search_.launchInSlices(solver::solveStep<solver::RouteTiles>(
      board_, {}, full, [board = board_](const solver::SolveResult& solved) { return solver::routeTilesOf(board, solved); }));
  return std::nullopt;
}

std::optional<std::vector<bool>> StarWorker::poll() {
  if (std::optional<solver::RouteTiles> route = search_.poll()) return starsFor(*route);
  return std::nullopt;
}

std::vector<bool> StarWorker::wait() {
  if (!search_.running()) return {};
  return starsFor(search_.wait());
}

void StarWorker::stop() {
  search_.cancel();
  minMoves_ = -1;
  solution_.clear();
}
