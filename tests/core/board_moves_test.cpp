/*
 * Drives the slide, pick, tap and swap rules on small boards written as lists of tile codes, row
 * by row, where 0 is an empty cell. getBoundWithDirection finds the free run around a tile,
 * slideTargets lists the cells it can reach, and swapBox makes the move. swapBox also rewrites the
 * caller's touched index, so a drag can go on from the tile's new cell.
 */
#include "core/board_moves.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// Takes 16 codes; cell index is row * 4 + column.
Board board4(std::vector<int> codes) { return Board::fromCodes(4, std::move(codes)); }

TEST(SlideBounds, RowRunsStopAtTheFirstTile) {
  // Row 1: empty, tile, empty, empty; row 1 is bounded by the board's edges.
  Board b = board4({2, 2, 2, 2,  0, 12, 0, 0,  2, 2, 2, 2,  2, 2, 2, 2});
  // Cell 5 is (1, 1). On this axis min is the left end of the run and max the right end, and the
  // slide positions are the centres of those cells.
  SlideBounds s = getBoundWithDirection(b, 5, kAxisHorizontal);
  EXPECT_EQ(s.minCell, Vec2I(1, 0));
  EXPECT_EQ(s.maxCell, Vec2I(1, 3));
  EXPECT_EQ(s.tileStartPos, convertIdxToPos(4, {1, 1}));
  EXPECT_EQ(s.slideMin, convertIdxToPos(4, {1, 0}));
  EXPECT_EQ(s.slideMax, convertIdxToPos(4, {1, 3}));
  // A tile two cells further stops the run early.
  b = board4({2, 2, 2, 2,  0, 12, 0, 3,  2, 2, 2, 2,  2, 2, 2, 2});
  EXPECT_EQ(getBoundWithDirection(b, 5, kAxisHorizontal).maxCell, Vec2I(1, 2));
}

// Cell 7 is empty, but the tile on cell 6 stands between, so the run never starts and both ends
// stay at the tile's own centre.
TEST(SlideBounds, NoEmptyNeighbourMeansNoMove) {
  Board b = board4({2, 2, 2, 2,  2, 12, 2, 0,  2, 2, 2, 2,  2, 2, 2, 2});
  for (int axis : {kAxisVertical, kAxisHorizontal}) {
    SlideBounds s = getBoundWithDirection(b, 5, axis);
    EXPECT_EQ(s.slideMin, s.tileStartPos);
    EXPECT_EQ(s.slideMax, s.tileStartPos);
  }
}

// Min and max follow y, not the row number: row 3 is lowest on screen, so it is the min cell
// although its row is the largest.
TEST(SlideBounds, VerticalLowerBoundIsTheCellBelow) {
  Board b = board4({0, 2, 2, 2,  12, 2, 2, 2,  0, 2, 2, 2,  0, 2, 2, 2});
  SlideBounds s = getBoundWithDirection(b, 4, kAxisVertical);
  EXPECT_EQ(s.minCell, Vec2I(3, 0));
  EXPECT_EQ(s.maxCell, Vec2I(0, 0));
  EXPECT_LT(s.slideMin.y, s.tileStartPos.y);
  EXPECT_GT(s.slideMax.y, s.tileStartPos.y);
}

TEST(SlideBounds, FiveByFiveWholeRowInOneGesture) {
  std::vector<int> codes(25, 3);
  codes[10] = 14;
  for (int c = 11; c < 15; ++c) codes[c] = 0;
  Board b = Board::fromCodes(5, codes);
  SlideBounds s = getBoundWithDirection(b, 10, kAxisHorizontal);
  EXPECT_EQ(s.maxCell, Vec2I(2, 4));
  EXPECT_EQ(s.minCell, Vec2I(2, 0));
  std::vector<int> targets = slideTargets(b, 10);
  EXPECT_EQ(targets, (std::vector<int>{11, 12, 13, 14}));
  int touched = 10;
  EXPECT_EQ(swapBox(b, touched, {2, 4}), SwapOutcome::Moved);
  // The first 14 is the cell index and the second the tile code; they are equal here by chance of
  // the board.
  EXPECT_EQ(b.codes[14], 14);
  EXPECT_EQ(touched, 14);
}

TEST(Picking, WhoMayBePicked) {
  struct Row {
    int code;
    bool pickable;
  };
  const Row kRows[] = {{0, false},  {2, true},   {3, false},  {13, false}, {60, true},  {61, false},
                       {62, true},  {63, false}, {64, false}, {70, false}, {72, false}, {78, false}};
  for (const Row& r : kRows) {
    Board b = board4({r.code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(isPickable(b, 0), r.pickable) << r.code;
    // The rest of the board is empty, so a tile that may be picked has somewhere to go, and an
    // empty target list can only come from the code itself.
    EXPECT_EQ(slideTargets(b, 0).empty(), !r.pickable) << r.code;
  }
  Board b = board4(std::vector<int>(16, 0));
  EXPECT_FALSE(isPickable(b, -1));
  EXPECT_FALSE(isPickable(b, 16));
}

TEST(Tapping, OnlyMovableTurnableStraightsTurn) {
  struct Row {
    int code, after;
    bool turned;
  };
  // A turn swaps 60 and 62, so a second tap restores the first code. A tile that does not turn
  // keeps its code and returns false.
  const Row kRows[] = {{60, 62, true},  {62, 60, true},  {61, 61, false}, {63, 63, false},
                       {12, 12, false}, {16, 16, false}, {4, 4, false},   {0, 0, false}};
  for (const Row& r : kRows) {
    Board b = board4({r.code, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(tapTile(b, 0), r.turned) << r.code;
    EXPECT_EQ(b.codes[0], r.after) << r.code;
  }
}

TEST(Swapping, OwnCellChangesNothing) {
  Board b = board4({2, 0, 0, 0,  0, 12, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0});
  Board before = b;
  int touched = 5;
  // Cell 5 is (1, 1) itself. SameCell is kept apart from Refused, so a drop back in place can be
  // told from a bad target.
  EXPECT_EQ(swapBox(b, touched, {1, 1}), SwapOutcome::SameCell);
  EXPECT_EQ(b, before);
  EXPECT_EQ(touched, 5);
}

TEST(Swapping, SlideFromFiveToSeven) {
  Board b = board4({2, 2, 2, 2,  2, 14, 0, 0,  2, 2, 2, 2,  2, 2, 2, 2});
  int touched = 5;
  EXPECT_EQ(swapBox(b, touched, {1, 3}), SwapOutcome::Moved);
  EXPECT_EQ(b.codes[7], 14);
  EXPECT_EQ(b.codes[5], 0);
  EXPECT_EQ(touched, 7);
}

TEST(Swapping, RefusesOccupiedAndOffBoardCells) {
  Board b = board4({2, 2, 2, 2,  2, 14, 0, 0,  2, 2, 2, 2,  2, 2, 2, 2});
  Board before = b;
  int touched = 5;
  EXPECT_EQ(swapBox(b, touched, {1, 0}), SwapOutcome::Refused);
  // Without a column check, (1, 4) would become index 1 * 4 + 4 = 8, a cell of the next row.
  EXPECT_EQ(swapBox(b, touched, {1, 4}), SwapOutcome::Refused);
  EXPECT_EQ(swapBox(b, touched, {-1, 1}), SwapOutcome::Refused);
  // The starting index is checked too: 40 is past the 16 cells. It has its own variable so that
  // touched can be compared below.
  int bad = 40;
  EXPECT_EQ(swapBox(b, bad, {1, 2}), SwapOutcome::Refused);
  EXPECT_EQ(b, before);
  EXPECT_EQ(touched, 5);
}

}  // namespace
}  // namespace core
