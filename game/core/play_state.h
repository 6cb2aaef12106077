#pragma once
// The one board a screen plays on: every cell holds a tile with an id that
// moves with it (empty cells hold empty tiles, so a slide is a swap), its
// code and its star. The tiles are the only copy: the codes the route walk,
// the solver and the rules read are made from them when asked. Moves change
// the board through the rules of board_moves, and whatever draws the board
// only follows this state.
#include <vector>

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/board_moves.h"
#include "core/tile_rules.h"

namespace core {

struct Tile {
  int id = -1;
  int code = 0;
  bool star = false;

  int type() const { return typeOfCode(code); }
  bool fixed() const { return fixedOfCode(code) != 0; }
  bool empty() const { return code == 0; }
};

// What a gesture or a key asks of the board, kept as a value so it can be recorded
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

class PlayState {
 public:
  PlayState() = default;
  // Tile ids are the cells the tiles start in; stars holds one flag per cell
  // (missing flags are no star).
  static PlayState fromBoard(const Board& board, const std::vector<bool>& stars = {});
  static PlayState empty(int n) { return fromBoard(Board::fromCodes(n, std::vector<int>(n * n, 0))); }

  int size() const { return n_; }
  bool hasBoard() const { return n_ > 0 && static_cast<int>(tiles_.size()) == n_ * n_; }
  BoardGeometry geometry() const { return BoardGeometry{n_}; }
  // The tiles' codes in cell order.
  std::vector<int> codes() const;
  // The board as the route walk, the solver and the rules read it, made
  // from the tiles (start and finish found from their codes); a value, so
  // take it once for a loop.
  Board board() const { return Board::fromCodes(n_, codes()); }
  // The tile in a cell; cells are row * n + column.
  const Tile& tileAt(int cell) const { return tiles_[cell]; }
  int cellCount() const { return static_cast<int>(tiles_.size()); }
  bool isCell(int cell) const { return cell >= 0 && cell < cellCount(); }
  // The cell that holds tile id, -1 when there is none.
  int cellOf(int id) const;
  // Places a tile in a cell (the editor's palette and delete); the cell's
  // tile keeps its id and takes the code, and start and finish are re-read.
  void setTile(int cell, int code);

  // Changes the board as the move says; false (and nothing changed) when
  // the move does not fit the board as it stands.
  bool apply(const Move& move);

 private:
  int n_ = 0;
  std::vector<Tile> tiles_;
};

}  // namespace core
