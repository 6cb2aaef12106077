#pragma once
// The walk that follows the ball's way tile by tile from the start, and the
// check run after every gesture: does the track now join start and finish?
#include <vector>

#include "core/board.h"

namespace core {

// The play screen's walk tests that the finish opens towards the arriving
// ball; the editor's hint recording takes any arrival at the finish cell.
enum class FinishRule { MustOpen, AnySide };

// Does the track from cell index, entered while moving in dir, lead to the
// finish? Appends each tile passed to route; on failure route is emptied.
// The finish cell itself is not appended. A walk longer than four passes per
// cell cannot be a route and fails instead of running on.
bool checkMove(const Board& board, int index, int dir, std::vector<int>& route,
               FinishRule rule = FinishRule::MustOpen);

struct RouteCheck {
  bool solved = false;
  // Start cell, every middle cell, finish cell last; empty when not solved.
  std::vector<int> route;
};
// The walk of the route check: from the start tile out through its opening.
RouteCheck checkFinishGame(const Board& board);
bool isSolved(const Board& board);

}  // namespace core
