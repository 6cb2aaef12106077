/*
 * Checks the rules for moves on a board in play: which axis a drag follows, which moves apply
 * refuses, and that an applied move can be taken back by its reverse. Tiles carry an id equal to
 * the cell they started in, so the cases can tell where a tile went even when several share a
 * code. The last case sets tiles directly and checks that the board's start and finish follow.
 */
#include "core/play_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace core {
namespace {

// Row 0: start, straight, empty, finish; row 1: fixed block, empty, straight
// (cell 6), empty; row 2: movable turnable straight (8), empty, fixed
// turnable straight (10), fixed block; row 3: three empty cells and a
// movable block (15).
const std::vector<int> kCodes = {68, 12, 0, 72, 3, 0, 12, 0, 60, 0, 61, 3, 0, 0, 0, 2};

TEST(PlayStateMoves, TheDragAxisOfAnOffset) {
  // The drag has to be at least 20 long, measured diagonally: (14, 14) is about 19.8 and gives no
  // axis, (16, 12) is exactly 20 and does. Equal parts count as vertical.
  struct Case {
    PointF offset;
    int axis;
  } cases[] = {{{14, 14}, kAxisNone},       {{0, 19.9f}, kAxisNone},     {{-20, 0}, kAxisHorizontal},
               {{16, 12}, kAxisHorizontal}, {{12, 16}, kAxisVertical},   {{15, 15}, kAxisVertical},
               {{-15, 15}, kAxisVertical},  {{0, -21}, kAxisVertical}};
  for (const Case& c : cases) EXPECT_EQ(dragAxisFor(c.offset), c.axis) << c.offset.x << "," << c.offset.y;
}

TEST(PlayStateMoves, ApplyRefusesWhatDoesNotFitTheBoard) {
  struct Case {
    const char* name;
    Move move;
  } cases[] = {
      {"a tile that is not in the from cell", Move::slide(6, 7, 5)},
      {"into an occupied cell", Move::slide(6, 6, 10)},
      {"over a fixed tile into the empty cell behind it", Move::slide(6, 6, 14)},
      {"to an empty cell off its row and column", Move::slide(6, 6, 12)},
      {"a fixed tile into the empty cell beside it", Move::slide(4, 4, 5)},
      {"off the board", Move::slide(6, 6, 16)},
      {"from off the board", Move::slide(6, -1, 5)},
      {"turning a straight that does not turn", Move::turn(6, 6)},
      {"turning a fixed turnable straight", Move::turn(10, 10)},
      {"a refused move", Move::refused(6, 6, 7)},
      {"no move", Move{}},
  };
  for (const Case& c : cases) {
    // A fresh state for each case keeps one wrongly accepted move from upsetting the next. A
    // refusal must leave both the codes and the tile ids as they were.
    PlayState s = PlayState::fromBoard(Board::fromCodes(4, kCodes));
    EXPECT_FALSE(s.apply(c.move)) << c.name;
    EXPECT_EQ(s.board().codes, kCodes) << c.name;
    EXPECT_EQ(s.tileAt(6).id, 6) << c.name;
  }
}

TEST(PlayStateMoves, EveryAppliedMoveIsUndoneByItsReverse) {
  // The last slide ends where it began: apply accepts it, but changesBoard is false and the codes
  // stay equal.
  const Move moves[] = {Move::slide(6, 6, 7), Move::slide(15, 15, 12), Move::turn(8, 8), Move::slide(6, 6, 6)};
  for (const Move& m : moves) {
    PlayState s = PlayState::fromBoard(Board::fromCodes(4, kCodes));
    ASSERT_TRUE(s.apply(m)) << m.tile;
    EXPECT_EQ(s.board().codes == kCodes, !m.changesBoard()) << m.tile;
    ASSERT_TRUE(s.apply(m.reversed())) << m.tile;
    EXPECT_EQ(s.board().codes, kCodes) << m.tile;
    // Codes alone would miss two swapped tiles of the same code, such as two empty cells; the ids
    // show them.
    for (int cell = 0; cell < 16; ++cell) EXPECT_EQ(s.tileAt(cell).id, cell) << m.tile;
  }
  EXPECT_EQ(Move::refused(6, 6, 2).reversed(), Move{});
}

TEST(PlayStateTiles, SettingATileRereadsStartAndFinish) {
  PlayState s = PlayState::empty(5);
  ASSERT_EQ(s.cellCount(), 25);
  // Code 66 is a start with side 1 and 74 a finish; overwriting the start with 0 below has to
  // bring startIndex back to -1.
  s.setTile(7, 66);
  s.setTile(20, 74);
  s.setTile(3, 12);
  EXPECT_EQ(s.board().codes, s.codes()) << "the board is made from the tiles";
  EXPECT_EQ(s.board().startIndex, 7);
  EXPECT_EQ(s.board().startSide, 1);
  EXPECT_EQ(s.board().finishIndex, 20);
  EXPECT_EQ(s.tileAt(3).code, 12);
  EXPECT_EQ(s.tileAt(3).id, 3);
  s.setTile(7, 0);
  EXPECT_EQ(s.board().startIndex, -1);
  const std::vector<int> before = s.board().codes;
  s.setTile(25, 12);  // off the board: nothing
  EXPECT_EQ(s.board().codes, before);
}

}  // namespace
}  // namespace core
