#pragma once
// Breadth-first search over board codes for the fewest moves that join start
// and finish. Tiles of equal code are interchangeable, since a state is the
// code matrix itself. The goal is a property of a board (a joined track),
// not one board, so the search runs forwards from the start only; it stays
// fast by keeping each state as one packed key and by walking the track only
// for the moves that touch it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "core/board.h"
#include "solver/moves.h"

namespace solver {

struct SolveLimits {
  int maxDepth = 1000;           // give up beyond this many moves
  size_t maxStates = 20000000;   // give up after storing this many states
  // Another thread may set this to stop the search early.
  const std::atomic<bool>* cancel = nullptr;
};

enum class SolveStatus { Solved, Unsolvable, LimitReached, BadBoard, Cancelled };

struct SolveResult {
  SolveStatus status = SolveStatus::BadBoard;
  int minMoves = -1;         // 0 when already solved
  std::vector<Move> moves;   // one shortest move list
  size_t states = 0;         // states stored by the search
  // Set by solveToward: whether minMoves is the fewest (else only a way of
  // that many moves is known), and which known board the moves end on (-1
  // when they end on a solved board).
  bool shortest = true;
  int viaKnown = -1;
};

SolveResult solve(const core::Board& board, const SolveLimits& limits = {});

// A board of the same level known to be solved in this many moves.
struct KnownBoard {
  std::vector<int> codes;
  int movesLeft = 0;
};

// The same search, which also notes every known board it meets: when it has
// ruled out every solution shorter than the best way through a known board
// it stops there, and when it reaches its cap it answers that way rather
// than nothing (Solved, shortest false, minMoves the way's length, moves up
// to the known board). With no known boards it is solve() itself.
SolveResult solveToward(const core::Board& board, const std::vector<KnownBoard>& known, const SolveLimits& limits = {});
const char* statusName(SolveStatus status);

}  // namespace solver

namespace solver {

// solveToward that can stop after any board and go on later, for a thread
// that may not be held for long: the browser's, which has no other. Run in
// slices it meets the same boards in the same order, and gives the same
// answer, as in one go.
class SteppedSolve {
 public:
  SteppedSolve(core::Board board, std::vector<KnownBoard> known, const SolveLimits& limits);
  SteppedSolve(const SteppedSolve&) = delete;
  SteppedSolve& operator=(const SteppedSolve&) = delete;
  ~SteppedSolve();
  // Goes on until the search ends (its answer, then the same again) or the
  // clock passes `until` (nothing yet); time_point::max() runs to the end.
  std::optional<SolveResult> runUntil(std::chrono::steady_clock::time_point until);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace solver
