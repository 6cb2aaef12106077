#pragma once
// The one board a screen plays on: every cell holds a tile with an id that
// moves with it (empty cells hold empty tiles, so a slide is a swap), and
// the drag of the finger that holds one tile. Gestures become moves here;
// moves change the board through the rules of board_moves, and whatever
// draws the board only follows this state.
#include <vector>

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/board_moves.h"
#include "core/plain_geometry.h"
#include "core/tile_rules.h"

namespace core {

// A finger travels this far before a drag picks its axis; a release inside
// it is a tap.
inline constexpr float kDragDeadZone = 20;

// The axis of a finger offset: none inside the dead zone, else the larger
// component (a tie is vertical).
int dragAxisFor(PointF offset);

struct Tile {
  int id = -1;
  int code = 0;
  bool star = false;

  int type() const { return typeOfCode(code); }
  bool fixed() const { return fixedOfCode(code) != 0; }
  bool empty() const { return code == 0; }
};

// One touch event in the board's own coordinates (design units, origin at
// the board's bottom-left). A cancelled touch is sent as Up.
struct Gesture {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  PointF at;
};

// What a gesture asks of the board, kept as a value so it can be recorded
// and reversed. A slide with to == from settles the tile back in its cell.
struct Move {
  enum class Kind { None, Slide, Turn, Refused };
  Kind kind = Kind::None;
  int tile = -1;
  int from = -1;
  int to = -1;

  static Move slide(int tile, int from, int to) { return {Kind::Slide, tile, from, to}; }
  static Move turn(int tile, int cell) { return {Kind::Turn, tile, cell, cell}; }
  static Move refused(int tile, int from, int to) { return {Kind::Refused, tile, from, to}; }
  // The move that undoes this one (a turnable straight turns back with a
  // second quarter turn); None and Refused undo nothing.
  Move reversed() const;
  bool changesBoard() const { return (kind == Kind::Slide && from != to) || kind == Kind::Turn; }
  bool operator==(const Move&) const = default;
};

struct DragState {
  int tile = -1;  // id of the held tile, -1 when none
  int axis = kAxisNone;
  bool tap = false;          // no axis was chosen since the touch went down
  PointF down;               // where the finger went down, or restarted after a commit
  PointF tileStart;          // the held tile's centre when the axis was chosen
  PointF tileAt;             // where the held tile stands now
  SlideBounds range;         // the free run along the axis

  bool holding() const { return tile >= 0; }
  // The held tile's offset from the finger along the drag.
  PointF fingerOffset() const { return {tileStart.x - down.x, tileStart.y - down.y}; }
};

class PlayState {
 public:
  PlayState() = default;
  // Tile ids are the cells the tiles start in; stars holds one flag per cell
  // (missing flags are no star).
  static PlayState fromBoard(const Board& board, const std::vector<bool>& stars = {});
  static PlayState empty(int n) { return fromBoard(Board::fromCodes(n, std::vector<int>(n * n, 0))); }

  int size() const { return board_.n; }
  bool hasBoard() const { return board_.n > 0 && static_cast<int>(tiles_.size()) == board_.cellCount(); }
  BoardGeometry geometry() const { return board_.geometry(); }
  // The codes as the route walk and the win check read them.
  const Board& board() const { return board_; }
  // The tile in a cell; cells are row * n + column.
  const Tile& tileAt(int cell) const { return tiles_[cell]; }
  int cellCount() const { return static_cast<int>(tiles_.size()); }
  bool isCell(int cell) const { return cell >= 0 && cell < cellCount(); }
  // The cell that holds tile id, -1 when there is none.
  int cellOf(int id) const;
  const DragState& drag() const { return drag_; }

  // Places a tile in a cell (the editor's palette and delete); the cell's
  // tile keeps its id and takes the code, and start and finish are re-read.
  void setTile(int cell, int code);

  // A touch event of the drag: down picks a movable tile, moves choose the
  // axis past the dead zone and follow the finger inside the free run (past
  // its end the slide is committed and the drag starts again from there),
  // up releases a tap as a turn and a drag as a slide to the cell under the
  // tile's centre.
  Move interpret(const Gesture& gesture);
  // Changes the board as the move says; false (and nothing changed) when
  // the move does not fit the board as it stands.
  bool apply(const Move& move);

 private:
  void pick(PointF at);
  Move follow(PointF at);
  Move release();

  Board board_;
  std::vector<Tile> tiles_;
  DragState drag_;
};

}  // namespace core
