#pragma once
// The finger that holds a tile of the board in play: which tile it holds,
// the axis it chose and where the tile stands between cells. The board
// state knows nothing of it; each touch event becomes a core::Move (none
// while the tile only follows the finger) that the screen applies. Engine
// free, so the rules of a drag are tested without a screen.
#include "core/board_moves.h"
#include "core/plain_geometry.h"
#include "core/play_state.h"

// One touch event in the board's own coordinates (design units, origin at
// the board's bottom-left). A cancelled touch is sent as Up.
struct DragGesture {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  core::PointF at;
};

struct DragState {
  int tile = -1;  // id of the held tile, -1 when none
  int axis = core::kAxisNone;
  bool tap = false;          // no axis was chosen since the touch went down
  core::PointF down;         // where the finger went down, or restarted after a commit
  core::PointF tileStart;    // the held tile's centre when the axis was chosen
  core::PointF tileAt;       // where the held tile stands now
  core::SlideBounds range;   // the free run along the axis

  bool holding() const { return tile >= 0; }
  // The held tile's offset from the finger along the drag.
  core::PointF fingerOffset() const { return {tileStart.x - down.x, tileStart.y - down.y}; }
};

class BoardDrag {
 public:
  const DragState& held() const { return drag_; }
  bool holding() const { return drag_.holding(); }
  // A new board: no finger holds anything.
  void reset() { drag_ = DragState{}; }

  // A touch event on `board`: down picks a movable tile, moves choose the
  // axis past the dead zone and follow the finger inside the free run (past
  // its end the slide is committed and the drag starts again from there),
  // up releases a tap as a turn and a drag as a slide to the cell under the
  // tile's centre. The board is only read; the caller applies the move.
  core::Move interpret(const core::PlayState& board, const DragGesture& gesture);

 private:
  void pick(const core::PlayState& board, core::PointF at);
  core::Move follow(const core::PlayState& board, core::PointF at);
  core::Move release(const core::PlayState& board);

  DragState drag_;
};
