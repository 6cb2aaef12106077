/*
 * Judges whether a released drag was fast enough to count as a flick, and answers the end cell of
 * the tile's free run, which is the tile's own cell when it is blocked.
 */
#include "core/flick.h"

#include <algorithm>
#include <cmath>

#include "core/board_moves.h"

namespace core {

int flickTarget(const Board& board, int cell, PointF travel, double seconds) {
  if (!board.isCell(cell) || board.codes[cell] == 0) return -1;
  // Written as a negated test so that a NaN time is refused too.
  if (!(seconds >= 0) || seconds > kFlickSeconds) return -1;
  const int axis = dragAxisFor(travel);
  if (axis == kAxisNone) return -1;
  const float along = axis == kAxisHorizontal ? travel.x : travel.y;
  // A touch down and up within one frame still took some time.
  const double spent = std::max(seconds, 1.0 / 120);
  if (std::fabs(along) / spent < kFlickSpeed) return -1;
  const SlideBounds run = getBoundWithDirection(board, cell, axis);
  const Vec2I end = along < 0 ? run.minCell : run.maxCell;
  const BoardGeometry g = board.geometry();
  return g.isInMatrix(end) ? g.indexOf(end) : -1;
}

}  // namespace core
