/*
 * Gets the next move from a fresh search or from boards remembered along earlier solutions. keep
 * replays a solution and stores a move for each board it passes; find then looks a board up by its
 * codes.
 */
#include "solver/next_move.h"

#include "core/route_walk.h"

namespace solver {

NextMove nextMoveOf(const SolveResult& solved) {
  NextMove next;
  next.status = solved.status;
  // Any other status leaves movesLeft at -1 and the move at its default.
  if (solved.status != SolveStatus::Solved) return next;
  next.movesLeft = solved.minMoves;
  if (!solved.moves.empty()) next.move = solved.moves.front();
  return next;
}

NextMove nextMove(const core::Board& board, const SolveLimits& limits) { return nextMoveOf(solve(board, limits)); }

core::Move playMoveOf(const core::PlayState& state, const Move& move) {
  // Checked first because tileAt is then asked about that cell.
  if (!state.isCell(move.from)) return {};
  const int tile = state.tileAt(move.from).id;
  if (move.kind == Move::Tap) return core::Move::turn(tile, move.from);
  return core::Move::slide(tile, move.from, move.to);
}

std::optional<NextMove> NextMoveCache::find(const core::Board& board) const {
  auto at = boards_.find(board.codes);
  if (at == boards_.end()) return std::nullopt;
  return at->second;
}

void NextMoveCache::keep(const core::Board& board, const std::vector<Move>& solution) {
  // Collected apart from boards_, so a solution that fails midway leaves the cache unchanged.
  std::vector<std::pair<std::vector<int>, NextMove>> passed;
  core::Board work = board;
  const int length = static_cast<int>(solution.size());
  for (int k = 0; k < length; ++k) {
    // Stored before the move is played: a solution of three moves gives its boards 3, 2 and 1
    // moves left, and the finished board 0. These counts are the fewest only if the caller passes
    // a shortest solution.
    passed.push_back({work.codes, {SolveStatus::Solved, solution[k], length - k}});
    if (!applyMove(work, solution[k])) return;
  }
  // A list that ends short of the finish would hand out wrong counts.
  if (!core::checkFinishGame(work).solved) return;
  passed.push_back({work.codes, {SolveStatus::Solved, Move{}, 0}});
  for (auto& [codes, next] : passed) boards_.insert_or_assign(std::move(codes), next);
}

}  // namespace solver
