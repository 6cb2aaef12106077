/*
 * Follows the path from the start tile through each cell's exit until it meets the finish.
 * checkFinishGame enters the start, checkMove appends the cells between, and the finish is added
 * only on success.
 */
#include "core/route_walk.h"

#include "core/tile_rules.h"

namespace core {

bool checkMove(const Board& board, int index, int dir, std::vector<int>& route, FinishRule rule) {
  const BoardGeometry g = board.geometry();
  // A step depends only on the cell and the direction, four per cell, so a walk longer than this
  // is going round in a loop.
  const int maxSteps = 4 * board.cellCount() + 1;
  for (int steps = 0;; ++steps) {
    if (steps > maxSteps || !board.isCell(index) || board.codes[index] == 0) break;
    const StoneBox box = StoneBox::fromCode(board.codes[index]);
    if (!box.checkIn(dir)) break;
    route.push_back(index);
    const int out = box.getPosOut(dir);
    const Vec2I next = g.getIdxCheckByDirect(index, out);
    if (!g.isInMatrix(next)) break;
    const int nextIndex = g.indexOf(next);
    if (nextIndex == board.finishIndex && board.isCell(nextIndex)) {
      if (rule == FinishRule::AnySide || StoneBox::fromCode(board.codes[nextIndex]).checkIn(out)) return true;
    }
    index = nextIndex;
    dir = out;
  }
  // Empties the whole list, including what the caller put in beforehand, so an unsolved result has
  // no route.
  route.clear();
  return false;
}

RouteCheck checkFinishGame(const Board& board) {
  RouteCheck result;
  if (!board.isCell(board.startIndex)) return result;
  const BoardGeometry g = board.geometry();
  const Vec2I first = g.getIdxCheckByDirect(board.startIndex, board.startSide);
  // The neighbour must be checked as a cell: as an index alone, one step off
  // the left or right edge would land in the next row.
  if (!g.isInMatrix(first)) return result;
  result.route.push_back(board.startIndex);
  if (!checkMove(board, g.indexOf(first), board.startSide, result.route)) return result;
  result.route.push_back(board.finishIndex);
  result.solved = true;
  return result;
}

bool isSolved(const Board& board) { return checkFinishGame(board).solved; }

}  // namespace core
