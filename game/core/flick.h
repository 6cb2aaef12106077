#pragma once
// A quick flick of a tile: a short drag, released fast, that asks for the
// whole free run in its direction, as a long drag gets by carrying the tile
// to the end. Anything slower is an ordinary drag and lands where let go.
#include "core/board.h"
#include "core/plain_geometry.h"

namespace core {

// A flick is released within this long of the touch going down...
inline constexpr double kFlickSeconds = 0.2;
// ...having moved the finger at least this fast (design units a second).
inline constexpr float kFlickSpeed = 1200;

// The cell a flick sends the tile of `cell` to: the far end of its free run
// along the travel's axis, in the travel's direction; -1 when the gesture
// (travel: finger offset from down to up, over `seconds`) is no flick or the
// cell holds no tile.
int flickTarget(const Board& board, int cell, PointF travel, double seconds);

}  // namespace core
