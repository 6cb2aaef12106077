/*
 * Turns touch events into moves while holding one tile by its id. A touch goes through pick, then
 * follow for each movement, then release, all sharing drag_. The board is only read, so the caller
 * must apply each returned move before sending the next event: after a commit drag_ already places
 * the tile in its new cell.
 */
#include "play/board_drag.h"

#include <cmath>
#include <utility>

core::Move BoardDrag::interpret(const core::PlayState& board, const DragGesture& g) {
  if (!board.hasBoard()) return {};
  switch (g.kind) {
    case DragGesture::Kind::Down:
      pick(board, g.at);
      return {};
    case DragGesture::Kind::Move: return follow(board, g.at);
    case DragGesture::Kind::Up: return release(board);
  }
  return {};
}

void BoardDrag::pick(const core::PlayState& board, core::PointF at) {
  // Clears any earlier hold first. If nothing is picked the tile id stays -1, and follow and
  // release find no cell for it.
  drag_ = DragState{};
  drag_.tap = true;
  const core::BoardGeometry g = board.geometry();
  const core::Vec2I cell = g.point2Idx(at);
  if (!g.isInMatrix(cell) || !core::isPickable(board.board(), g.indexOf(cell))) return;
  if (at.x < 0 || at.x > core::kBoardExtent || at.y < 0 || at.y > core::kBoardExtent) return;
  drag_.tile = board.tileAt(g.indexOf(cell)).id;
  drag_.down = at;
  drag_.tileStart = drag_.tileAt = g.convertIdxToPos(cell);
}

core::Move BoardDrag::follow(const core::PlayState& board, core::PointF at) {
  const int cell = board.cellOf(drag_.tile);
  if (cell < 0) return {};
  if (drag_.axis == core::kAxisNone) {
    const int axis = core::dragAxisFor({at.x - drag_.down.x, at.y - drag_.down.y});
    if (axis == core::kAxisNone) return {};
    drag_.axis = axis;
    drag_.tileStart = drag_.tileAt;
    // Measured once per axis choice. The board changes only through a commit, which clears the
    // axis and so forces a new measure.
    drag_.range = core::getBoundWithDirection(board.board(), cell, axis);
  }
  drag_.tap = false;
  const bool horizontal = drag_.axis == core::kAxisHorizontal;
  const core::SlideBounds& r = drag_.range;
  // Finger travel added to the tile's start, cut to whole units. Start 150, finger from 160 to 200
  // gives 190; with a run ending at 180 that is past the end and commits there.
  const float v = horizontal ? std::trunc(at.x + drag_.tileStart.x - drag_.down.x)
                             : std::trunc(at.y + drag_.tileStart.y - drag_.down.y);
  const float lo = horizontal ? r.slideMin.x : r.slideMin.y;
  const float hi = horizontal ? r.slideMax.x : r.slideMax.y;
  if (v >= lo && v <= hi) {
    (horizontal ? drag_.tileAt.x : drag_.tileAt.y) = v;
    return {};
  }
  // Past the end of the free run the tile is committed there, and the
  // finger starts a new drag from where it is.
  const bool low = v < lo;
  const int to = board.geometry().indexOf(low ? r.minCell : r.maxCell);
  drag_.axis = core::kAxisNone;
  drag_.down = at;
  drag_.tileStart = drag_.tileAt = low ? r.slideMin : r.slideMax;
  return core::Move::slide(drag_.tile, cell, to);
}

core::Move BoardDrag::release(const core::PlayState& board) {
  // Emptied up front, so whichever way this returns no tile stays held.
  const DragState held = std::exchange(drag_, DragState{});
  const int cell = board.cellOf(held.tile);
  if (cell < 0) return {};
  if (held.tap && core::isTurnableType(board.tileAt(cell).type())) return core::Move::turn(held.tile, cell);
  const core::BoardGeometry g = board.geometry();
  const core::Vec2I under = g.point2Idx(held.tileAt);
  // No target cell exists here, hence -1.
  if (!g.isInMatrix(under)) return core::Move::refused(held.tile, cell, -1);
  const int to = g.indexOf(under);
  if (to != cell && !board.tileAt(to).empty()) return core::Move::refused(held.tile, cell, to);
  // May name the same cell twice, which brings a tile let go between cells back to its centre.
  return core::Move::slide(held.tile, cell, to);
}
