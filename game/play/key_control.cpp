/*
 * Turns key presses into moves on the board, without applying them. The selection cell_ moves by
 * step and cycle; press puts the tile there into held_, and then push, nudge or a second press
 * makes a move from it. The held tile is kept by id and its cell looked up at each call, so it is
 * still found after the owner has applied a nudge. The owner must report that nudge through
 * noteNudge, or the next press could turn the tile.
 */
#include "play/key_control.h"

#include <algorithm>
#include <utility>

#include "core/board_moves.h"

namespace play {

core::PointF directionOf(KeyStep step) {
  switch (step) {
    case KeyStep::Left: return {-1, 0};
    case KeyStep::Right: return {1, 0};
    case KeyStep::Up: return {0, 1};
    case KeyStep::Down: return {0, -1};
  }
  return {};
}

void KeyControl::reset(const core::PlayState& state) {
  held_ = -1;
  nudged_ = false;
  heldMove_ = -1;
  shown_ = false;
  cell_ = 0;
  const core::Board board = state.board();
  // With no pickable tile the selection stays on cell 0.
  for (int c = 0; c < state.cellCount(); ++c) {
    if (core::isPickable(board, c)) {
      cell_ = c;
      break;
    }
  }
}

void KeyControl::hide() {
  shown_ = false;
  held_ = -1;
  nudged_ = false;
  heldMove_ = -1;
}

bool KeyControl::reveal() {
  if (shown_) return false;
  shown_ = true;
  return true;
}

void KeyControl::step(KeyStep step, const core::PlayState& state) {
  const int n = state.size();
  if (n <= 0) return;
  int row = cell_ / n, col = cell_ % n;
  switch (step) {
    case KeyStep::Left: col = col > 0 ? col - 1 : col; break;
    case KeyStep::Right: col = col < n - 1 ? col + 1 : col; break;
    case KeyStep::Up: row = row > 0 ? row - 1 : row; break;
    case KeyStep::Down: row = row < n - 1 ? row + 1 : row; break;
  }
  cell_ = row * n + col;
}

void KeyControl::cycle(int delta, const core::PlayState& state) {
  const int cells = state.cellCount();
  const core::Board board = state.board();
  for (int i = 1; i <= cells; ++i) {
    // The second remainder keeps the index positive when going back: on 9 cells, from cell 0 with
    // delta -1, it is (-1 + 9) % 9 = 8. The last try is the starting cell itself, and if nothing
    // is pickable the selection stays.
    const int c = ((cell_ + delta * i) % cells + cells) % cells;
    if (core::isPickable(board, c)) {
      cell_ = c;
      return;
    }
  }
}

core::Move KeyControl::press(const core::PlayState& state) {
  if (holding()) {
    const int cell = state.cellOf(held_);
    const int tile = std::exchange(held_, -1);
    // A tile that was slid while held is put down, not turned: a drag that
    // moved its tile does not end in a tap either.
    heldMove_ = -1;
    if (std::exchange(nudged_, false)) return {};
    if (cell >= 0 && core::isTurnableType(state.tileAt(cell).type())) return core::Move::turn(tile, cell);
    return {};
  }
  // A pick-up returns the same empty move as a press that does nothing; holding() tells them
  // apart.
  if (state.isCell(cell_) && core::isPickable(state.board(), cell_)) held_ = state.tileAt(cell_).id;
  return {};
}

core::Move KeyControl::push(KeyStep step, const core::PlayState& state) {
  // Let go before any return, so a refused push releases the tile too.
  const int tile = std::exchange(held_, -1);
  nudged_ = false;
  heldMove_ = -1;
  const int cell = state.cellOf(tile);
  if (cell < 0) return {};
  const core::PointF d = directionOf(step);
  const int axis = d.x != 0 ? core::kAxisHorizontal : core::kAxisVertical;
  const core::SlideBounds run = core::getBoundWithDirection(state.board(), cell, axis);
  // Of the run's two ends, the one that lies the way of the arrow.
  const core::BoardGeometry g = state.geometry();
  const core::PointF own = g.convertIdxToPos(g.cellOf(cell));
  int to = cell;
  float farthest = 0;
  for (const auto& [endCell, endAt] : {std::pair{run.minCell, run.slideMin}, std::pair{run.maxCell, run.slideMax}}) {
    // How far the end lies in the arrow's direction. For Left, d is (-1, 0): an end 60 units to
    // the left gives 60, one 60 to the right gives -60. As farthest starts at 0, an end behind the
    // tile or level with it is never chosen.
    const float along = (endAt.x - own.x) * d.x + (endAt.y - own.y) * d.y;
    if (along > farthest && g.isInMatrix(endCell)) {
      farthest = along;
      to = g.indexOf(endCell);
    }
  }
  if (to == cell) return core::Move::refused(tile, cell, cell);
  return core::Move::slide(tile, cell, to);
}

core::Move KeyControl::nudge(KeyStep step, const core::PlayState& state) {
  const int cell = state.cellOf(held_);
  if (cell < 0) return {};
  const core::PointF d = directionOf(step);
  const int axis = d.x != 0 ? core::kAxisHorizontal : core::kAxisVertical;
  const core::SlideBounds run = core::getBoundWithDirection(state.board(), cell, axis);
  const core::BoardGeometry g = state.geometry();
  const core::Vec2I own = g.cellOf(cell);
  // Row 0 is the top, so up is the row before.
  const core::Vec2I next{own.x - static_cast<int>(d.y), own.y + static_cast<int>(d.x)};
  const auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  // The neighbour is free when it lies between the two ends of the run; within takes those ends in
  // either order.
  const bool free = g.isInMatrix(next) && g.isInMatrix(run.minCell) && g.isInMatrix(run.maxCell) &&
                    within(next.x, run.minCell.x, run.maxCell.x) && within(next.y, run.minCell.y, run.maxCell.y);
  if (!free) return core::Move::refused(held_, cell, cell);
  return core::Move::slide(held_, cell, g.indexOf(next));
}

bool KeyControl::putDown() {
  nudged_ = false;
  heldMove_ = -1;
  return std::exchange(held_, -1) >= 0;
}

void KeyControl::follow(const core::PlayState& state, int tileId) {
  const int cell = state.cellOf(tileId);
  if (cell >= 0) cell_ = cell;
}

}  // namespace play
