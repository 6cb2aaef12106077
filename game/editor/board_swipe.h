#pragma once
// The swipe of the editor's boards (the board editor and its test play): a
// finger that goes down on a cell and travels past the swipe threshold moves
// that cell's tile one cell that way when it lifts; a small move on a cell
// is a tap. Engine-free: points are in whatever space the screen measures.
#include "core/play_state.h"
#include "core/plain_geometry.h"
#include "core/vec2i.h"

namespace editor {

struct BoardSwipe {
  core::Vec2I cell = core::kNoCell;  // where the finger went down; may lie off the board
  core::PointF origin{-1000, -1000};
  int direction = -1;
  bool active = false;
  bool tapPending = false;

  // Starts a swipe from cell at the point origin.
  void begin(core::Vec2I downCell, core::PointF at);
  // A move: past the threshold it sets the direction and ends the tap;
  // within it, a touch that went down on a cell becomes a tap.
  void follow(core::PointF at, bool onCell);
  // The one-cell slide the swipe asks for, or None when the target is off
  // the board or taken, or the tile is fixed.
  core::Move slide(const core::PlayState& state) const;
  // The turn a pending tap asks of the tile in cell, or None when there is
  // no tap or the tile does not turn.
  core::Move tap(const core::PlayState& state, int cell) const;
};

}  // namespace editor
