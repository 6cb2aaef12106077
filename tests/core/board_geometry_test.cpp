/*
 * Checks the mapping between board cells and points on 4 x 4 and 5 x 5 boards, whose side stays
 * 980 for both sizes. A cell is a Vec2I with the row in x and the column in y; row 0 is at the
 * top, while y of a point grows upwards. The cases go from cell to point, back from point to cell,
 * and on to neighbours and the points on the ball's way.
 */
#include "core/board_geometry.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(BoardGeometry, CellCentres) {
  struct Row {
    int n, row, col;
    float x, y;
  };
  // For n = 5 the scale is 0.8, so cells are 196 apart and the first centre is at 122 * 0.8 =
  // 97.6; column 4 gives 97.6 + 4 * 196 = 881.6.
  const Row kRows[] = {
      {5, 0, 0, 97.6f, 881.6f}, {5, 4, 4, 881.6f, 97.6f}, {4, 0, 0, 122, 857},
      {4, 3, 3, 857, 122},      {4, 1, 2, 612, 612},
  };
  for (const Row& r : kRows) {
    PointF p = convertIdxToPos(r.n, {r.row, r.col});
    EXPECT_NEAR(p.x, r.x, 1e-3) << r.n << " " << r.row << "," << r.col;
    EXPECT_NEAR(p.y, r.y, 1e-3) << r.n << " " << r.row << "," << r.col;
  }
}

TEST(BoardGeometry, ScaleKeepsTheBoardAt980) {
  EXPECT_FLOAT_EQ(BoardGeometry{4}.scale() * 245 * 4, 980);
  EXPECT_FLOAT_EQ(BoardGeometry{5}.scale() * 245 * 5, 980);
  EXPECT_FLOAT_EQ(BoardGeometry{5}.halfCell(), 98);
  EXPECT_FLOAT_EQ(BoardGeometry{4}.halfCell(), 122.5f);
}

TEST(BoardGeometry, CentreMapsBackToItsCell) {
  for (int n : {4, 5}) {
    BoardGeometry g{n};
    for (int i = 0; i < n * n; ++i) {
      Vec2I cell = g.cellOf(i);
      EXPECT_EQ(g.point2Idx(g.convertIdxToPos(cell)), cell) << n << " " << i;
    }
  }
}

TEST(BoardGeometry, PointsJustOutsideTruncateOntoTheBoard) {
  // Truncation goes towards zero: -0.5 / 245 becomes 0, which is column 0 or, with y flipped, row
  // 3. But -300 / 245 becomes -1 and 981 / 245 becomes 4, both off the board.
  BoardGeometry g{4};
  Vec2I left = g.point2Idx({-0.5f, 500});
  EXPECT_EQ(left.y, 0);
  EXPECT_TRUE(g.isInMatrix(left));
  Vec2I bottom = g.point2Idx({500, -0.5f});
  EXPECT_EQ(bottom.x, 3);
  EXPECT_TRUE(g.isInMatrix(bottom));
  EXPECT_FALSE(g.isInMatrix(g.point2Idx({-300, 500})));
  EXPECT_FALSE(g.isInMatrix(g.point2Idx({500, -300})));
  EXPECT_FALSE(g.isInMatrix(g.point2Idx({981, 500})));
  EXPECT_FALSE(g.isInMatrix(g.point2Idx({500, 981})));
}

TEST(BoardGeometry, FarPointsStayOffTheBoard) {
  BoardGeometry g{5};
  // A quotient this large does not fit an int, and C++ leaves such a float conversion undefined.
  EXPECT_FALSE(g.isInMatrix(g.point2Idx({1e30f, 1e30f})));
  EXPECT_FALSE(g.isInMatrix(g.point2Idx({-1e30f, -1e30f})));
}

TEST(BoardGeometry, IsInMatrix) {
  EXPECT_TRUE(isInMatrix(4, 0, 0));
  EXPECT_TRUE(isInMatrix(4, 3, 3));
  EXPECT_FALSE(isInMatrix(4, 4, 0));
  EXPECT_FALSE(isInMatrix(4, 0, -1));
  EXPECT_TRUE(isInMatrix(5, 4, 4));
}

// Directions 0 to 3 are left, up, right and down.
TEST(BoardGeometry, NeighbourByDirection) {
  // Cell 5 of a 4 x 4 board is (1, 1).
  EXPECT_EQ(getIdxCheckByDirect(4, 5, 0), Vec2I(1, 0));
  EXPECT_EQ(getIdxCheckByDirect(4, 5, 1), Vec2I(0, 1));
  EXPECT_EQ(getIdxCheckByDirect(4, 5, 2), Vec2I(1, 2));
  EXPECT_EQ(getIdxCheckByDirect(4, 5, 3), Vec2I(2, 1));
  // Not clamped: the left neighbour of cell 4 lies off the board.
  EXPECT_EQ(getIdxCheckByDirect(4, 4, 0), Vec2I(1, -1));
  EXPECT_EQ(getIdxCheckByDirect(4, 5, -1), kNoCell);
  EXPECT_EQ(getIdxCheckByDirect(4, 5, 4), kNoCell);
}

// The ball's way through a cell: the middles of its sides, and the centres
// of the quarter circles of its corners, around cell 5 (centre 367, 612) of
// a 4 x 4 board and cell 6 of a 5 x 5 one.
TEST(BallWay, SidesAndCornersOfACell) {
  // Side points lie half a pitch, 122.5, from the centre, but corner centres lie 122 away on both
  // axes: 367 - 122.5 = 244.5 against 367 - 122 = 245.
  const BoardGeometry four{4};
  struct Case {
    int a, b;
    PointF side, corner;
  } cases[] = {{0, 1, {244.5f, 612}, {245, 734}},
               {1, 2, {367, 734.5f}, {489, 734}},
               {2, 3, {489.5f, 612}, {489, 490}},
               {3, 0, {367, 489.5f}, {245, 490}}};
  for (const Case& c : cases) {
    EXPECT_EQ(four.sidePoint(5, c.a), c.side) << c.a;
    EXPECT_EQ(four.cornerCentre(5, c.a, c.b), c.corner) << c.a << c.b;
    EXPECT_EQ(four.cornerCentre(5, c.b, c.a), c.corner) << "either order";
  }
  EXPECT_EQ(four.cornerCentre(5, 0, 2), (PointF{0, 0})) << "a straight has no corner";
  EXPECT_EQ(four.sidePoint(5, 4), (PointF{-1000, -1000}));
  const BoardGeometry five{5};
  const PointF c6 = five.convertIdxToPos(five.cellOf(6));
  EXPECT_EQ(five.sidePoint(6, 2), (PointF{c6.x + 0.8f * kCellPitch * 0.5f, c6.y}));
  EXPECT_EQ(five.cornerCentre(6, 1, 0), (PointF{c6.x - 0.8f * 122, c6.y + 0.8f * 122}));
}

}  // namespace
}  // namespace core
