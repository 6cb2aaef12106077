// The finger's drag on the board in play: paths of touch events become the
// moves the board state applies.
#include "play/board_drag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using core::Board;
using core::kAxisHorizontal;
using core::kAxisNone;
using core::Move;
using core::PlayState;
using core::PointF;
using core::Vec2I;
using Gesture = DragGesture;

// Row 0: start, straight, empty, finish; row 1: fixed block, empty, straight
// (cell 6), empty; row 2: movable turnable straight (8), empty, fixed
// turnable straight (10), fixed block; row 3: three empty cells and a
// movable block (15).
const std::vector<int> kCodes = {68, 12, 0, 72, 3, 0, 12, 0, 60, 0, 61, 3, 0, 0, 0, 2};

PointF centre(int cell) { return core::convertIdxToPos(4, {cell / 4, cell % 4}); }
PointF plus(PointF p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

// A finger path: down at the start, moves along the offsets in order, up at
// the last one (or at the start when there are none).
struct Path {
  PointF start;
  std::vector<PointF> offsets;
};
// Down at a cell's centre, then a straight line in 10-unit steps.
Path line(int cell, float dx, float dy) {
  Path p{centre(cell), {}};
  const float length = std::sqrt(dx * dx + dy * dy);
  const int steps = std::max(1, static_cast<int>(length / 10));
  for (int i = 1; i <= steps; ++i) p.offsets.push_back({dx * i / steps, dy * i / steps});
  return p;
}
Path then(Path p, float dx, float dy) {
  const PointF last = p.offsets.empty() ? PointF{} : p.offsets.back();
  const Path more = line(0, dx, dy);
  for (PointF o : more.offsets) p.offsets.push_back({last.x + o.x, last.y + o.y});
  return p;
}

// Runs a path through the drag and the board's apply; returns every move
// that changed the board or was refused (settling a tile back in its own
// cell is left out).
std::vector<Move> play(PlayState& s, BoardDrag& drag, const Path& path) {
  std::vector<Move> moves;
  auto send = [&](Gesture::Kind kind, PointF at) {
    const Move m = drag.interpret(s, {kind, at});
    if (m.kind == Move::Kind::Refused || m.changesBoard()) moves.push_back(m);
    s.apply(m);
  };
  send(Gesture::Kind::Down, path.start);
  for (PointF o : path.offsets) send(Gesture::Kind::Move, plus(path.start, o.x, o.y));
  const PointF last = path.offsets.empty() ? PointF{} : path.offsets.back();
  send(Gesture::Kind::Up, plus(path.start, last.x, last.y));
  return moves;
}

std::vector<int> codesAfter(std::vector<std::pair<int, int>> changes) {
  std::vector<int> codes = kCodes;
  for (auto [cell, code] : changes) codes[cell] = code;
  return codes;
}

TEST(BoardDragGestures, PathsBecomeMovesAndBoards) {
  struct Case {
    const char* name;
    Path path;
    std::vector<Move> moves;
    std::vector<int> codes;
  } cases[] = {
      {"a slide through empty cells lands under the tile's centre", line(6, 130, 0), {Move::slide(6, 6, 7)},
       codesAfter({{6, 0}, {7, 12}})},
      {"short of the middle of the next cell the tile settles back", line(6, 100, 0), {}, kCodes},
      {"left into the cell beside", line(6, -130, 0), {Move::slide(6, 6, 5)}, codesAfter({{6, 0}, {5, 12}})},
      {"past the fixed block the run stops at the cell before it", line(6, -400, 0), {Move::slide(6, 6, 5)},
       codesAfter({{6, 0}, {5, 12}})},
      {"up to the top edge and no further", line(6, 0, 600), {Move::slide(6, 6, 2)},
       codesAfter({{6, 0}, {2, 12}})},
      {"a fixed tile below stops the drag at once", line(6, 0, -300), {}, kCodes},
      {"a whole row in one drag, the finger off the board past the edge", line(15, -900, 0),
       {Move::slide(15, 15, 12)}, codesAfter({{15, 0}, {12, 2}})},
      {"a tile committed at the end of its run goes on along the other axis",
       then(line(6, -300, 0), 0, -300), {Move::slide(6, 6, 5), Move::slide(6, 5, 9)},
       codesAfter({{6, 0}, {9, 12}})},
      {"inside the dead zone a straight is not moved", line(6, 19, 0), {}, kCodes},
      {"inside the dead zone a turnable straight turns", line(8, 0, 19), {Move::turn(8, 8)},
       codesAfter({{8, 62}})},
      {"a tap turns a movable turnable straight", Path{centre(8), {}}, {Move::turn(8, 8)},
       codesAfter({{8, 62}})},
      {"a tap on a straight that does not turn changes nothing", Path{centre(6), {}}, {}, kCodes},
      {"a fixed turnable straight is not picked", Path{centre(10), {}}, {}, kCodes},
      {"a fixed block is not picked", line(4, 0, -260), {}, kCodes},
      {"the start is not picked", line(0, 0, -260), {}, kCodes},
      {"an empty cell is not picked", line(5, 130, 0), {}, kCodes},
      {"the axis is locked: a drag that turns upwards stays in its row", then(line(6, 60, 0), 0, 250), {},
       kCodes},
      {"a diagonal drag takes the larger component", line(6, 130, 40), {Move::slide(6, 6, 7)},
       codesAfter({{6, 0}, {7, 12}})},
      {"a touch above the board is not taken", Path{{500, 990}, {{130, 0}}}, {}, kCodes},
      {"a touch a hair left of the board is not taken", Path{{-10, 500}, {{130, 0}}}, {}, kCodes},
      {"the bottom edge stops a drag downwards at once", line(15, 0, -600), {}, kCodes},
  };
  for (const Case& c : cases) {
    PlayState s = PlayState::fromBoard(Board::fromCodes(4, kCodes));
    BoardDrag drag;
    EXPECT_EQ(play(s, drag, c.path), c.moves) << c.name;
    EXPECT_EQ(s.board().codes, c.codes) << c.name;
    EXPECT_FALSE(drag.holding()) << c.name;
  }
}

TEST(BoardDragGestures, TheHeldTileFollowsTheFingerInsideItsRunOnly) {
  PlayState s = PlayState::fromBoard(Board::fromCodes(4, kCodes));
  BoardDrag drag;
  const PointF c6 = centre(6);
  drag.interpret(s, {Gesture::Kind::Down, c6});
  EXPECT_EQ(drag.held().tile, 6);
  EXPECT_TRUE(drag.held().tap);
  drag.interpret(s, {Gesture::Kind::Move, plus(c6, 14, 14)});
  EXPECT_EQ(drag.held().axis, kAxisNone) << "inside the dead zone";
  EXPECT_EQ(drag.held().tileAt, c6);
  drag.interpret(s, {Gesture::Kind::Move, plus(c6, 40.7f, 12)});
  EXPECT_EQ(drag.held().axis, kAxisHorizontal);
  EXPECT_FALSE(drag.held().tap);
  EXPECT_EQ(drag.held().tileAt, plus(c6, 40, 0)) << "whole units along the axis, the row kept";
  EXPECT_EQ(drag.held().fingerOffset(), (PointF{0, 0}));
  EXPECT_EQ(drag.held().range.minCell, Vec2I(1, 1));
  EXPECT_EQ(drag.held().range.maxCell, Vec2I(1, 3));
  // Moves inside the run change nothing on the board.
  EXPECT_EQ(s.board().codes, kCodes);
}

TEST(BoardDragGestures, TheStarAndTheIdMoveWithTheirTile) {
  std::vector<bool> stars(16, false);
  stars[6] = true;
  PlayState s = PlayState::fromBoard(Board::fromCodes(4, kCodes), stars);
  BoardDrag drag;
  play(s, drag, line(6, 130, 0));
  EXPECT_EQ(s.tileAt(7).id, 6);
  EXPECT_TRUE(s.tileAt(7).star);
  EXPECT_FALSE(s.tileAt(6).star);
  EXPECT_EQ(s.tileAt(6).id, 7) << "the empty tile took the old cell";
  EXPECT_EQ(s.cellOf(6), 7);
  play(s, drag, line(7, -260, 0));
  EXPECT_EQ(s.cellOf(6), 6);
  EXPECT_TRUE(s.tileAt(6).star);
  EXPECT_FALSE(s.tileAt(7).star);
}

}  // namespace
