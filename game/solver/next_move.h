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
  // Whether movesLeft is the fewest. A board whose search reached its cap
  // is answered with a move of a known solution instead, of movesLeft moves,
  // and no claim that none is shorter.
  bool shortest = true;
};

// The next move read off a search from the board (solve or solveToward).
NextMove nextMoveOf(const SolveResult& solved);
// Whether a search capped to a frame settles the hint: a way it found is
// shown only once proven shortest, since the search past the frame may find
// a shorter one.
bool settlesHint(const SolveResult& solved);
// Searches from the board.
NextMove nextMove(const core::Board& board, const SolveLimits& limits = {});
// The solver's move as the play state makes it, on the tile that stands in
// its cell; None for a cell off the board.
core::Move playMoveOf(const core::PlayState& state, const Move& move);

// The boards of the solutions found so far on one level, each with its next
// move, and the boards the player made on the way. The search tells tiles
// apart by code only, so a board is its codes. Moves can be taken back, so
// every board the player made is a known way from the level's start: back
// along the player's moves to a board of a known solution, then on along it.
// Those ways are what a search that cannot finish in time answers with.
class NextMoveCache {
 public:
  // The most boards of the player's kept; older ones are let go.
  static constexpr size_t kMostPlayedBoards = 2000;

  std::optional<NextMove> find(const core::Board& board) const;
  // Keeps every board that `solution` passes from `board`, the solved one
  // last; a solution that does not play on the board is not kept.
  void keep(const core::Board& board, const std::vector<Move>& solution);
  // Keeps the answer of a search (solve or solveToward) from `board`: the
  // boards its moves pass, each with what is left of its length. A board
  // already kept with a way no longer is kept as it was.
  void keepAnswer(const core::Board& board, const SolveResult& solved);
  // The player made this board (a move from the one before, as a rule).
  void boardMade(const core::Board& board);
  // Every board with a known way to the finish and that way's length, for
  // solveToward: the kept ones and the player's that lead back to them.
  std::vector<KnownBoard> known() const;
  void clear() {
    boards_.clear();
    played_.clear();
  }
  size_t size() const { return boards_.size(); }

 private:
  struct Played {
    std::vector<int> codes;
    bool fromLast = false;  // one move from the board before it
  };
  void keepBoard(std::vector<int> codes, const NextMove& next);
  // The length of each of the player's boards' way to the finish, INT_MAX
  // for one with none known.
  std::vector<int> playedLeft() const;
  // Keeps the way from one of the player's boards along theirs to a kept board.
  void keepPlayedWay(core::Board board, int movesLeft, bool shortest);

  std::map<std::vector<int>, NextMove> boards_;
  std::vector<Played> played_;
};

}  // namespace solver
