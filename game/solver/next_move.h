#pragma once
// The next move from any board: the first move of a shortest solution from
// it. Following it from every board on the way finishes in the fewest moves
// from where the player asked, because what is left of a shortest solution
// is a shortest solution of the board it has led to. So the boards along
// every solution found are worth keeping: a player who follows the hints is
// answered from them without another search.
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "core/board.h"
#include "core/play_state.h"
#include "solver/solver.h"

namespace solver {

struct NextMove {
  SolveStatus status = SolveStatus::BadBoard;
  // The move to make; only when status is Solved and movesLeft > 0.
  Move move;
  // The fewest moves that solve the board, 0 when it is solved already; -1
  // unless status is Solved.
  int movesLeft = -1;
};

// The next move read off a search from the board.
NextMove nextMoveOf(const SolveResult& solved);
// Searches from the board.
NextMove nextMove(const core::Board& board, const SolveLimits& limits = {});
// The solver's move as the play state makes it, on the tile that stands in
// its cell; None for a cell off the board.
core::Move playMoveOf(const core::PlayState& state, const Move& move);

// The boards of the solutions found so far on one level, each with its next
// move. The search tells tiles apart by code only, so a board is its codes.
class NextMoveCache {
 public:
  std::optional<NextMove> find(const core::Board& board) const;
  // Keeps every board that `solution` passes from `board`, the solved one
  // last; a solution that does not play on the board is not kept.
  void keep(const core::Board& board, const std::vector<Move>& solution);
  void clear() { boards_.clear(); }
  size_t size() const { return boards_.size(); }

 private:
  std::map<std::vector<int>, NextMove> boards_;
};

}  // namespace solver
