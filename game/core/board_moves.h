#pragma once
// The two ways the player changes a board: sliding a movable tile along a row
// or column through empty cells, and tapping a movable turnable straight.
// These work on the code matrix; the board state asks them on its codes.
#include <vector>

#include "core/board.h"
#include "core/plain_geometry.h"
#include "core/vec2i.h"

namespace core {

enum DragAxis : int { kAxisNone = -1, kAxisVertical = 0, kAxisHorizontal = 1 };

// A finger travels this far before a drag picks its axis; a release inside
// it is a tap.
inline constexpr float kDragDeadZone = 20;

// The axis of a finger offset: none inside the dead zone, else the larger
// component (a tie is vertical).
int dragAxisFor(PointF offset);

struct SlideBounds {
  // Farthest reachable cells on the lower side (down or left) and the upper
  // side (up or right); both equal the tile's own cell when it cannot move.
  Vec2I minCell = kNoCell;
  Vec2I maxCell = kNoCell;
  PointF tileStartPos;
  PointF slideMin;
  PointF slideMax;
};

bool isPickable(const Board& board, int index);
// The tile at touchedIndex may slide over the unbroken run of empty cells on
// either side of it along the axis. A bad index or axis gives no range.
SlideBounds getBoundWithDirection(const Board& board, int touchedIndex, int axis);

enum class SwapOutcome { Refused, SameCell, Moved };
// Puts the tile of touchedIndex into cell, which must be empty or its own
// cell; on a move the codes follow and touchedIndex becomes the new cell.
// Anything else (off-board cell, occupied cell, bad index) is refused and
// changes nothing.
SwapOutcome swapBox(Board& board, int& touchedIndex, Vec2I cell);

// Every cell a tile may reach in one slide, nearest first, both axes.
std::vector<int> slideTargets(const Board& board, int index);

// Turns a tapped tile when it is a movable turnable straight; true when it did.
bool tapTile(Board& board, int index);

}  // namespace core
