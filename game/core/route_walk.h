#pragma once
// The walk that follows the ball's way tile by tile from the start, and the
// check run after every gesture: does the track now join start and finish?
// The walk hands back each cell it passes with the sides the ball enters and
// leaves by, so whatever rolls a ball along the route walks it only once.
#include <vector>

#include "core/board.h"

namespace core {

// The play screen's walk tests that the finish opens towards the arriving
// ball; the editor's hint recording takes any arrival at the finish cell.
enum class FinishRule { MustOpen, AnySide };

// One cell of the route: the side the ball comes in by and the side it
// leaves by (0 left, 1 top, 2 right, 3 bottom). The start has no way in and
// the finish no way out (-1).
struct RouteStep {
  int cell = -1;
  int in = -1;
  int out = -1;
  bool operator==(const RouteStep&) const = default;
};

// Does the track from cell index, entered while moving in dir, lead to the
// finish? Appends each tile passed to route; on failure route is emptied.
// The finish cell itself is not appended. A walk longer than four passes per
// cell cannot be a route and fails instead of running on. The solver's
// search asks for the cells only; the same walk gives the steps.
bool checkMove(const Board& board, int index, int dir, std::vector<int>& route,
               FinishRule rule = FinishRule::MustOpen);
bool checkMove(const Board& board, int index, int dir, std::vector<RouteStep>& route,
               FinishRule rule = FinishRule::MustOpen);

struct RouteCheck {
  bool solved = false;
  // Start cell, every middle cell, finish cell last; empty when not solved.
  std::vector<RouteStep> steps;
  std::vector<int> cells() const;
};
// The walk of the route check: from the start tile out through its opening.
RouteCheck checkFinishGame(const Board& board, FinishRule rule = FinishRule::MustOpen);
bool isSolved(const Board& board);

}  // namespace core
