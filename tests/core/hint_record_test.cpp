/*
 * Checks how a solved board is turned into a hint: the cells of the route, a shape for each pass
 * through a cell, and the tile codes along the way. The shape of a middle cell comes from the two
 * sides the route uses, and the shape then picks a rectangle of the picture sheet.
 */
#include "core/hint_record.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(HintShapes, ShapeBySides) {
  struct Row {
    int w, p, shape;
  };
  // The order of the two sides does not matter. Equal sides are no way through a cell; those rows
  // only pin the values returned.
  const Row kRows[] = {{0, 1, 6}, {1, 0, 6}, {0, 2, 5}, {2, 0, 5}, {0, 3, 9}, {3, 0, 9},
                       {1, 2, 7}, {2, 1, 7}, {1, 3, 4}, {3, 1, 4}, {2, 3, 8}, {3, 2, 8},
                       {-1, -1, -2}, {3, 3, 6}, {0, 0, 0}};
  for (const Row& r : kRows) EXPECT_EQ(getTypeHint(r.w, r.p), r.shape) << r.w << "," << r.p;
}

TEST(HintShapes, ShapesMapToTheirSheetRectangles) {
  // Neighbouring pictures start 247 apart. Shapes outside 0 to 9 get the rectangle at 0,0, the
  // same one as shape 3.
  struct Case {
    int shape;
    float x, y;
  } cases[] = {{0, 741, 0}, {1, 247, 0}, {2, 494, 0}, {3, 0, 0}, {4, 988, 0}, {5, 988, 247},
               {6, 247, 247}, {7, 0, 247}, {8, 494, 247}, {9, 741, 247}, {10, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(hintPictureRect(c.shape), (RectF{c.x, c.y, 245, 245})) << c.shape;
}

TEST(HintRecording, TopRowExample) {
  Board b = Board::fromCodes(4, {68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  auto hint = recordHint(b);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text(), "0,1,2,3;2,5,5,0;68,12,12,72");
}

TEST(HintRecording, DoubleCornerPassedTwice) {
  Board b = Board::fromCodes(4, {0, 22, 18, 0, 68, 24, 16, 0, 0, 74, 0, 0, 0, 0, 0, 0});
  auto hint = recordHint(b);
  ASSERT_TRUE(hint);
  // Cell 5 is listed once per pass, with its own shape each time: 6 for left to top, 8 for right
  // to bottom.
  EXPECT_EQ(hint->routeCells, (std::vector<int>{4, 5, 1, 2, 6, 5, 9}));
  EXPECT_EQ(hint->shapes, (std::vector<int>{2, 6, 8, 9, 6, 8, 1}));
  EXPECT_EQ(hint->routeCodes, (std::vector<int>{68, 24, 22, 18, 16, 24, 74}));
}

TEST(HintRecording, ConveyorsAndCorners) {
  // Start (0,0) down, conveyor top->bottom, corner top<->right, conveyor
  // left->right, finish entered from the left.
  Board b = Board::fromCodes(4, {70, 0, 0, 0, 10, 0, 0, 0, 20, 4, 72, 0, 0, 0, 0, 0});
  auto hint = recordHint(b);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text(), "0,4,8,9,10;3,4,7,5,0;70,10,20,4,72");
}

TEST(HintRecording, StartNextToFinishIsNoRoute) {
  Board b = Board::fromCodes(4, {68, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(recordHint(b));
}

TEST(HintRecording, FinishFromTheWrongSideStillRecords) {
  Board b = Board::fromCodes(4, {68, 12, 12, 76, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  auto hint = recordHint(b);
  ASSERT_TRUE(hint);
  // The route arrives from the left, side 0, yet the last shape is 2: it follows the finish tile's
  // code, not the arrival.
  EXPECT_EQ(hint->shapes.back(), 2);
}

TEST(HintRecording, NoStartOrBrokenTrack) {
  // In turn: no start at all, a gap at cell 2, and a start that points off the left edge.
  EXPECT_FALSE(recordHint(Board::fromCodes(4, std::vector<int>(16, 0))));
  EXPECT_FALSE(recordHint(Board::fromCodes(4, {68, 12, 0, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_FALSE(recordHint(Board::fromCodes(4, {64, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
}

}  // namespace
}  // namespace core
