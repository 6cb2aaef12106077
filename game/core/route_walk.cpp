/*
 * Follows the ball from tile to tile and reports whether it gets from start to finish.
 * checkFinishGame records the start, lets the walk append the middle tiles to the same list, then
 * adds the finish. Both checkMove overloads share one template, and the two append helpers decide
 * whether a bare cell or a full step is stored.
 */
#include "core/route_walk.h"

#include "core/direction.h"
#include "core/tile_rules.h"

namespace core {
namespace {

void append(std::vector<int>& route, int cell, int, int) { route.push_back(cell); }
void append(std::vector<RouteStep>& route, int cell, int in, int out) { route.push_back({cell, in, out}); }

template <class Route>
bool walk(const Board& board, int index, int dir, Route& route, FinishRule rule) {
  const BoardGeometry g = board.geometry();
  // A ball can enter a cell in four directions, so a longer walk has repeated a cell and direction
  // and is going round a loop. With 16 cells the limit is 65.
  const int maxSteps = 4 * board.cellCount() + 1;
  for (int steps = 0;; ++steps) {
    if (steps > maxSteps || !board.isCell(index) || board.codes[index] == 0) break;
    const StoneBox box = StoneBox::fromCode(board.codes[index]);
    if (!box.checkIn(dir)) break;
    const int out = box.getPosOut(dir);
    // Moving in dir, the ball comes in by the side facing back.
    append(route, index, opposite(dir), out);
    const Vec2I next = g.getIdxCheckByDirect(index, out);
    if (!g.isInMatrix(next)) break;
    const int nextIndex = g.indexOf(next);
    // The finish is looked for only as the next cell, after a tile has been appended, so a
    // successful walk leaves at least one step. Under MustOpen a closed finish becomes the current
    // tile, and checkIn ends the walk there.
    if (nextIndex == board.finishIndex && board.isCell(nextIndex)) {
      if (rule == FinishRule::AnySide || StoneBox::fromCode(board.codes[nextIndex]).checkIn(out)) return true;
    }
    index = nextIndex;
    dir = out;
  }
  // This also drops whatever the caller had put in route, such as the start step from
  // checkFinishGame.
  route.clear();
  return false;
}

}  // namespace

bool checkMove(const Board& board, int index, int dir, std::vector<int>& route, FinishRule rule) {
  return walk(board, index, dir, route, rule);
}

bool checkMove(const Board& board, int index, int dir, std::vector<RouteStep>& route, FinishRule rule) {
  return walk(board, index, dir, route, rule);
}

std::vector<int> RouteCheck::cells() const {
  std::vector<int> cells;
  cells.reserve(steps.size());
  for (const RouteStep& s : steps) cells.push_back(s.cell);
  return cells;
}

RouteCheck checkFinishGame(const Board& board, FinishRule rule) {
  RouteCheck result;
  if (!board.isCell(board.startIndex)) return result;
  const BoardGeometry g = board.geometry();
  const Vec2I first = g.getIdxCheckByDirect(board.startIndex, board.startSide);
  // The neighbour must be checked as a cell: as an index alone, one step off
  // the left or right edge would land in the next row.
  if (!g.isInMatrix(first)) return result;
  result.steps.push_back({board.startIndex, -1, board.startSide});
  if (!checkMove(board, g.indexOf(first), board.startSide, result.steps, rule)) return result;
  const int lastOut = result.steps.back().out;
  result.steps.push_back({board.finishIndex, opposite(lastOut), -1});
  result.solved = true;
  return result;
}

bool isSolved(const Board& board) { return checkFinishGame(board).solved; }

}  // namespace core
