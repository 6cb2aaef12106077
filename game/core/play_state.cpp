/*
 * Turns touch gestures into Move values and carries those moves out on the board. interpret
 * changes only the drag, while apply changes the board, so the caller has to apply a returned move
 * before sending the next gesture: follow and release look the held tile's cell up afresh by its
 * id. The codes are held twice, in board_ and in tiles_, in the same cell order, and setTile and
 * apply update both together.
 */
#include "core/play_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace core {

int dragAxisFor(PointF offset) {
  if (std::sqrt(offset.x * offset.x + offset.y * offset.y) < kDragDeadZone) return kAxisNone;
  return std::fabs(offset.x) > std::fabs(offset.y) ? kAxisHorizontal : kAxisVertical;
}

Move Move::reversed() const {
  switch (kind) {
    // A slide of tile 5 from cell 3 to 7 becomes 7 to 3 with the same id, which apply accepts only
    // while tile 5 stands in 7.
    case Kind::Slide: return slide(tile, to, from);
    case Kind::Turn: return *this;
    default: return {};
  }
}

PlayState PlayState::fromBoard(const Board& board, const std::vector<bool>& stars) {
  PlayState s;
  s.board_ = board;
  // A board with too few codes gets fewer tiles than cells; hasBoard is then false and gestures do
  // nothing.
  const int cells = std::min(board.cellCount(), static_cast<int>(board.codes.size()));
  for (int i = 0; i < cells; ++i) {
    const bool star = i < static_cast<int>(stars.size()) && stars[i];
    s.tiles_.push_back({i, board.codes[i], star});
  }
  return s;
}

int PlayState::cellOf(int id) const {
  for (int i = 0; i < cellCount(); ++i)
    if (tiles_[i].id == id) return i;
  return -1;
}

void PlayState::setTile(int cell, int code) {
  if (!isCell(cell)) return;
  tiles_[cell].code = code;
  board_.codes[cell] = code;
  board_.markEnds();
}

Move PlayState::interpret(const Gesture& g) {
  if (!hasBoard()) return {};
  switch (g.kind) {
    case Gesture::Kind::Down:
      pick(g.at);
      return {};
    case Gesture::Kind::Move: return follow(g.at);
    case Gesture::Kind::Up: return release();
  }
  return {};
}

void PlayState::pick(PointF at) {
  // Reset first, so a touch that picks nothing leaves tile at -1 and the moves and release after
  // it return None.
  drag_ = DragState{};
  drag_.tap = true;
  const BoardGeometry g = geometry();
  const Vec2I cell = g.point2Idx(at);
  if (!g.isInMatrix(cell) || !isPickable(board_, g.indexOf(cell))) return;
  if (at.x < 0 || at.x > kBoardExtent || at.y < 0 || at.y > kBoardExtent) return;
  drag_.tile = tiles_[g.indexOf(cell)].id;
  drag_.down = at;
  drag_.tileStart = drag_.tileAt = g.convertIdxToPos(cell);
}

Move PlayState::follow(PointF at) {
  const int cell = cellOf(drag_.tile);
  if (cell < 0) return {};
  if (drag_.axis == kAxisNone) {
    const int axis = dragAxisFor({at.x - drag_.down.x, at.y - drag_.down.y});
    if (axis == kAxisNone) return {};
    drag_.axis = axis;
    drag_.tileStart = drag_.tileAt;
    // The free run is measured once per chosen axis, from the board as it stands at that moment.
    drag_.range = getBoundWithDirection(board_, cell, axis);
  }
  drag_.tap = false;
  const bool horizontal = drag_.axis == kAxisHorizontal;
  const SlideBounds& r = drag_.range;
  // The tile moves by the finger's travel: with its start at 100, finger down at 90 and now at
  // 125, it goes to 135.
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
  const int to = geometry().indexOf(low ? r.minCell : r.maxCell);
  // With no axis, the finger must leave the dead zone again before a new run is measured. tap
  // stays false, so lifting now cannot turn the tile.
  drag_.axis = kAxisNone;
  drag_.down = at;
  drag_.tileStart = drag_.tileAt = low ? r.slideMin : r.slideMax;
  return Move::slide(drag_.tile, cell, to);
}

Move PlayState::release() {
  const DragState held = std::exchange(drag_, DragState{});
  const int cell = cellOf(held.tile);
  if (cell < 0) return {};
  if (held.tap && isTurnableType(tiles_[cell].type())) return Move::turn(held.tile, cell);
  const BoardGeometry g = geometry();
  const Vec2I under = g.point2Idx(held.tileAt);
  if (!g.isInMatrix(under)) return Move::refused(held.tile, cell, -1);
  const int to = g.indexOf(under);
  if (to != cell && !tiles_[to].empty()) return Move::refused(held.tile, cell, to);
  return Move::slide(held.tile, cell, to);
}

bool PlayState::apply(const Move& m) {
  // Refuses a stale move, whose tile has since left the cell it names.
  if (!isCell(m.from) || tiles_[m.from].id != m.tile) return false;
  if (m.kind == Move::Kind::Turn) {
    if (!tapTile(board_, m.from)) return false;
    tiles_[m.from].code = board_.codes[m.from];
    return true;
  }
  if (m.kind != Move::Kind::Slide || !isCell(m.to)) return false;
  // A tile goes only where one slide takes it; an empty tile may trade
  // places with another empty one, which changes nothing that is played.
  if (m.to != m.from && !tiles_[m.from].empty()) {
    const std::vector<int> reach = slideTargets(board_, m.from);
    if (std::find(reach.begin(), reach.end(), m.to) == reach.end()) return false;
  }
  int index = m.from;
  const SwapOutcome outcome = swapBox(board_, index, geometry().cellOf(m.to));
  if (outcome == SwapOutcome::Refused) return false;
  // Whole tiles trade places, so the id and star travel with the code.
  if (outcome == SwapOutcome::Moved) std::swap(tiles_[m.from], tiles_[m.to]);
  return true;
}

}  // namespace core
