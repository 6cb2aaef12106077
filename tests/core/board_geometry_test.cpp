/*
 * Checks the mapping between board cells and points on a 980 by 980 square, for 4 x 4 and 5 x 5
 * boards. Cells are (row, column) with row 0 at the top while y grows upward, so row 0 has the
 * largest y. Each direction of the mapping is tested, then both are chained.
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
  // A centre is scale * (245 * steps + 122), with scale 1 for n = 4 and 0.8 for n = 5: column 4 of
  // 5 gives 0.8 * 1102 = 881.6.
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
  // -0.5 / 245 truncates toward zero to 0, but -300 / 245 gives -1 and 981 / 245 gives 4, both
  // past the edge.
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
  // 1e30 does not fit an int, and a plain cast of it is undefined in C++.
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

// Directions 0 to 3 are left, up, right and down. Any other value gives kNoCell, while a valid one
// may still need isInMatrix.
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

}  // namespace
}  // namespace core
