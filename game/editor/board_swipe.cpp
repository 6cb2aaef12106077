/*
 * Turns a pointer's path into a board move. begin records the cell and starting point, follow
 * sorts the movement into a swipe or a pending tap, and slide or tap then builds the move from the
 * play state without changing it. An empty Move means there is nothing to do.
 */
#include "editor/board_swipe.h"

#include <cmath>
#include <vector>

#include "core/direction.h"
#include "editor/editor_rules.h"

namespace editor {

void BoardSwipe::begin(core::Vec2I downCell, core::PointF at) {
  cell = downCell;
  origin = at;
  direction = -1;
  active = true;
  tapPending = false;
}

void BoardSwipe::follow(core::PointF at, bool onCell) {
  const float dx = at.x - origin.x, dy = at.y - origin.y;
  if ((std::fabs(dx) > kSwipeThreshold || std::fabs(dy) > kSwipeThreshold) && active) {
    direction = swipeDirection(dx, dy);
    tapPending = false;
  } else if (onCell) {
    tapPending = true;
  }
}

core::Move BoardSwipe::slide(const core::PlayState& state) const {
  const int n = state.size();
  std::vector<int> fixed;
  for (int i = 0; i < state.cellCount(); ++i) fixed.push_back(state.tileAt(i).fixed() ? 1 : 0);
  if (!canSwipe(n, state.codes(), fixed, cell, direction)) return {};
  // x is the row and y the column: on a board of size 4, row 1 column 2 is index 6.
  const int from = cell.x * n + cell.y;
  const int to = (cell.x + core::rowStep(direction)) * n + cell.y + core::colStep(direction);
  return core::Move::slide(state.tileAt(from).id, from, to);
}

core::Move BoardSwipe::tap(const core::PlayState& state, int at) const {
  if (!tapPending || !state.isCell(at) || !core::isTurnableType(state.tileAt(at).type())) return {};
  return core::Move::turn(state.tileAt(at).id, at);
}

}  // namespace editor
