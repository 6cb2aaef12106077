#pragma once
// The keyboard's and the gamepad's hand on the board. A selected cell moves
// with the arrows; Enter or Space puts the finger down on its tile, and the
// held tile then takes the next arrow as a drag that way to the end of its
// free run (or is refused, as a drag is, when the way is shut), or a second
// Enter or Space as a tap, which turns a turnable straight. Escape lifts the
// finger where the tile stands. Shift with an arrow moves the held tile one
// cell and keeps it held, so a slide that stops short of the run's end (which
// a drag can make) is in reach of the keys too. The moves come out as the drag
// would make them; whoever owns the board applies and shows them.
#include "core/play_state.h"

namespace play {

enum class KeyStep { Left, Right, Up, Down };

class KeyControl {
 public:
  // A new board: nothing held, the selection hidden on the first tile that
  // can be picked (top-left first), or the first cell.
  void reset(const core::PlayState& state);

  int selected() const { return cell_; }
  bool shown() const { return shown_; }
  bool holding() const { return held_ >= 0; }
  // The pointer took over: the selection hides and the tile is let go.
  void hide();
  // A key came: shows a hidden selection. True when it was hidden, so the
  // key that brought it back does nothing else.
  bool reveal();

  // Moves the selection one cell (it stops at the edge).
  void step(KeyStep step, const core::PlayState& state);
  // The next (delta 1) or previous (-1) pickable tile in reading order.
  void cycle(int delta, const core::PlayState& state);

  // Enter or Space: picks up the selected tile when it can be picked
  // (true), or, with a tile held, releases it as a tap: the turn of a
  // turnable straight, or no move.
  core::Move press(const core::PlayState& state);

  // An arrow with a tile held: a slide to the far end of the free run that
  // way, or a refused move (kind Refused, to == from) when it has no room.
  // The tile is let go either way.
  core::Move push(KeyStep step, const core::PlayState& state);
  // Shift with an arrow and a tile held: a slide of one cell that way, or
  // a refused move when that cell is not free. The tile stays held.
  core::Move nudge(KeyStep step, const core::PlayState& state);
  // Slides of the held tile by nudge are one move until it is let go, as a
  // drag's are until the finger lifts: the owner notes where in its list of
  // moves that one stands (-1: none yet, or it came back to where it began).
  int heldMove() const { return heldMove_; }
  void noteNudge(int moveIndex) {
    nudged_ = true;
    heldMove_ = moveIndex;
  }
  // Escape: lets the held tile go where it stands. False when none was held.
  bool putDown();

  // After a move was applied: the selection stays on the moved tile.
  void follow(const core::PlayState& state, int tileId);

 private:
  int cell_ = 0;
  int held_ = -1;  // id of the held tile
  bool nudged_ = false;  // slid by nudge since it was picked up
  int heldMove_ = -1;
  bool shown_ = false;
};

// Which way on the board a step goes: +x right, +y up (row 0 is the top).
core::PointF directionOf(KeyStep step);

}  // namespace play
