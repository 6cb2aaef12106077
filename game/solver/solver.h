#pragma once
// Breadth-first search over board codes for the fewest moves that join start
// and finish. Tiles of equal code are interchangeable, since a state is the
// code matrix itself.
#include <cstddef>
#include <vector>

#include "core/board.h"
#include "solver/moves.h"

namespace solver {

struct SolveLimits {
  int maxDepth = 1000;           // give up beyond this many moves
  size_t maxStates = 20000000;   // give up after storing this many states
};

enum class SolveStatus { Solved, Unsolvable, LimitReached, BadBoard };

struct SolveResult {
  SolveStatus status = SolveStatus::BadBoard;
  int minMoves = -1;         // 0 when already solved
  std::vector<Move> moves;   // one shortest move list
  size_t states = 0;         // states stored by the search
};

SolveResult solve(const core::Board& board, const SolveLimits& limits = {});
const char* statusName(SolveStatus status);

}  // namespace solver
