/*
 * Holds the rules for dragging and tapping tiles, working on a plain Board where code 0 is an
 * empty cell. A drag first gets an axis from its offset, then the range of free cells along it,
 * and finally swapBox moves the code to the chosen cell. slideTargets lists the same kind of
 * reachable cells without a drag, and tapTile changes a tile in place.
 */
#include "core/board_moves.h"

#include <cmath>

#include "core/tile_rules.h"

namespace core {
namespace {

// Scan steps as (row step, column step), indexed by axis * 2 + k: the first
// of each axis fills slideMin, the second slideMax.
constexpr int kScan[4][2] = {{+1, 0}, {-1, 0}, {0, -1}, {0, +1}};

}  // namespace

int dragAxisFor(PointF offset) {
  if (std::sqrt(offset.x * offset.x + offset.y * offset.y) < kDragDeadZone) return kAxisNone;
  // Equal offsets on both axes count as vertical.
  return std::fabs(offset.x) > std::fabs(offset.y) ? kAxisHorizontal : kAxisVertical;
}

bool isPickable(const Board& board, int index) {
  // isCell must come first, as it guards the read of codes.
  return board.isCell(index) && isPickableCode(board.codes[index]);
}

SlideBounds getBoundWithDirection(const Board& board, int touchedIndex, int axis) {
  SlideBounds b;
  if (!board.isCell(touchedIndex)) return b;
  const BoardGeometry g = board.geometry();
  const Vec2I own = g.cellOf(touchedIndex);
  // Both ends start at the tile's own cell, so a blocked tile gets a range of zero length.
  b.minCell = b.maxCell = own;
  b.tileStartPos = b.slideMin = b.slideMax = g.convertIdxToPos(own);
  if (board.n < 2 || (axis != kAxisVertical && axis != kAxisHorizontal)) return b;
  // Each end closes at its first occupied or outside cell, so the range never jumps a tile. With n
  // = 4, tile 5 on the horizontal axis, cells 4 and 6 empty and 7 occupied, minCell becomes (1, 0)
  // and maxCell (1, 2).
  bool open[2] = {true, true};
  for (int j = 1; j < board.n && (open[0] || open[1]); ++j) {
    for (int k = 0; k < 2; ++k) {
      if (!open[k]) continue;
      Vec2I cell{own.x + kScan[axis * 2 + k][0] * j, own.y + kScan[axis * 2 + k][1] * j};
      if (g.isInMatrix(cell) && board.codes[g.indexOf(cell)] == 0) {
        (k == 0 ? b.minCell : b.maxCell) = cell;
        (k == 0 ? b.slideMin : b.slideMax) = g.convertIdxToPos(cell);
      } else {
        open[k] = false;
      }
    }
  }
  return b;
}

// Only the target cell is tested, not the cells between. A refusal leaves the board and
// touchedIndex unchanged; a move updates touchedIndex so the caller keeps following the same tile.
SwapOutcome swapBox(Board& board, int& touchedIndex, Vec2I cell) {
  const BoardGeometry g = board.geometry();
  if (!board.isCell(touchedIndex) || !g.isInMatrix(cell)) return SwapOutcome::Refused;
  const int target = g.indexOf(cell);
  if (target == touchedIndex) return SwapOutcome::SameCell;
  if (board.codes[target] != 0) return SwapOutcome::Refused;
  board.codes[target] = board.codes[touchedIndex];
  board.codes[touchedIndex] = 0;
  touchedIndex = target;
  return SwapOutcome::Moved;
}

std::vector<int> slideTargets(const Board& board, int index) {
  std::vector<int> targets;
  if (!isPickable(board, index)) return targets;
  const BoardGeometry g = board.geometry();
  const Vec2I own = g.cellOf(index);
  for (const auto& step : kScan) {
    for (int j = 1; j < board.n; ++j) {
      Vec2I cell{own.x + step[0] * j, own.y + step[1] * j};
      // A blocked cell ends this direction only; nearer cells come first in the result.
      if (!g.isInMatrix(cell) || board.codes[g.indexOf(cell)] != 0) break;
      targets.push_back(g.indexOf(cell));
    }
  }
  return targets;
}

bool tapTile(Board& board, int index) {
  if (!isPickable(board, index)) return false;
  // The code is unpacked, changed and packed again, so the tile stays in its cell.
  StoneBox box = StoneBox::fromCode(board.codes[index]);
  if (!isTurnableType(box.type)) return false;
  box.changeDirection();
  board.codes[index] = box.code();
  return true;
}

}  // namespace core
