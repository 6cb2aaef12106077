/*
 * Pins the tile rules as plain lookups: which sides a tile type opens, how a type turns, which
 * picture and star spot it has, and how a level code splits into a type and a fixed flag. Expected
 * values are written out as literal tables, and loops compare the functions with them row by row.
 * The opening functions are also checked against each other, so a table edit that breaks the link
 * between way in and way out fails even if the literal rows are edited to match. The cases share
 * only constant data, so their order does not matter.
 */
#include "core/tile_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace core {
namespace {

// The whole opening table: checkIn for d = 0..3, getPosOut for d = 0..3,
// getPosIn for s = 0..3.
struct OpeningRow {
  // Types listed together must answer alike for each direction.
  std::vector<int> types;
  std::array<bool, 4> in;
  // Side the route leaves by, indexed by travel direction; -1 means there is no way through.
  std::array<int, 4> out;
  // Indexed by the side the route leaves by, not by travel direction, unlike the two arrays above.
  std::array<int, 4> entry;
};

// Type 8 as an example: moving 2 is allowed in and leaves by side 1, and leaving by side 1 means
// having entered at side 0, the opposite of 2. Starts and finishes fill a whole row with one side
// because their answer does not depend on the index.
const OpeningRow kOpenings[] = {
    {{0, 1}, {false, false, false, false}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
    {{2}, {false, false, true, false}, {-1, -1, 2, -1}, {-1, -1, 0, -1}},
    {{3}, {true, false, false, false}, {0, -1, -1, -1}, {2, -1, -1, -1}},
    {{4}, {false, true, false, false}, {-1, 1, -1, -1}, {-1, 3, -1, -1}},
    {{5}, {false, false, false, true}, {-1, -1, -1, 3}, {-1, -1, -1, 1}},
    {{6, 30}, {true, false, true, false}, {0, -1, 2, -1}, {2, -1, 0, -1}},
    {{7, 31}, {false, true, false, true}, {-1, 1, -1, 3}, {-1, 3, -1, 1}},
    {{8}, {false, false, true, true}, {-1, -1, 1, 0}, {1, 0, -1, -1}},
    {{9}, {false, true, true, false}, {-1, 0, 3, -1}, {3, -1, -1, 0}},
    {{10}, {true, false, false, true}, {1, -1, -1, 2}, {-1, 2, 1, -1}},
    {{11}, {true, true, false, false}, {3, 2, -1, -1}, {-1, -1, 3, 2}},
    {{12}, {true, true, true, true}, {3, 2, 1, 0}, {1, 0, 3, 2}},
    {{13}, {true, true, true, true}, {1, 0, 3, 2}, {3, 2, 1, 0}},
    {{32}, {false, false, false, false}, {0, 0, 0, 0}, {-1, -1, -1, -1}},
    {{33}, {false, false, false, false}, {1, 1, 1, 1}, {-1, -1, -1, -1}},
    {{34}, {false, false, false, false}, {2, 2, 2, 2}, {-1, -1, -1, -1}},
    {{35}, {false, false, false, false}, {3, 3, 3, 3}, {-1, -1, -1, -1}},
    {{36}, {false, false, true, false}, {-1, -1, -1, -1}, {0, 0, 0, 0}},
    {{37}, {false, false, false, true}, {-1, -1, -1, -1}, {1, 1, 1, 1}},
    {{38}, {true, false, false, false}, {-1, -1, -1, -1}, {2, 2, 2, 2}},
    {{39}, {false, true, false, false}, {-1, -1, -1, -1}, {3, 3, 3, 3}},
    // Types that do not occur open nothing.
    {{14, 20, 29, 40, -3}, {false, false, false, false}, {-1, -1, -1, -1}, {-1, -1, -1, -1}},
};

TEST(TileOpenings, WholeTable) {
  for (const OpeningRow& row : kOpenings) {
    for (int type : row.types) {
      for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(testing::Message() << "type " << type << " d/s " << d);
        EXPECT_EQ(checkIn(type, d), row.in[d]);
        EXPECT_EQ(getPosOut(type, d), row.out[d]);
        EXPECT_EQ(getPosIn(type, d), row.entry[d]);
      }
    }
  }
}

// Out-of-range directions must give the closed answer, but a start still reports its exit and a
// finish its entry, since those come from the type alone.
TEST(TileOpenings, DirectionsOutsideTheRange) {
  for (int type = 0; type < 40; ++type) {
    for (int d : {-1, 4, 99}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " d " << d);
      EXPECT_FALSE(checkIn(type, d));
      EXPECT_EQ(getPosOut(type, d), isStartType(type) ? type - 32 : -1);
      EXPECT_EQ(getPosIn(type, d), isFinishType(type) ? type - 36 : -1);
    }
  }
}

// The two corners of type 12 stay separate: moving 2 enters at side 0 and leaves by 1, while
// moving 0 enters at side 2 and leaves by 3.
TEST(TileOpenings, DoubleCornerHalves) {
  EXPECT_EQ(getPosOut(12, 2), 1);
  EXPECT_EQ(getPosOut(12, 0), 3);
}

TEST(TileOpenings, StartAndFinishOpenings) {
  // The range runs past both ends of 32 to 39, so the neighbouring types must give -1 as well.
  for (int type = -1; type < 42; ++type) {
    EXPECT_EQ(getStartPos(type), type >= 32 && type <= 35 ? type - 32 : -1) << type;
    EXPECT_EQ(getFinishPos(type), type >= 36 && type <= 39 ? type - 36 : -1) << type;
  }
}

// Every piece joins two sides: entering while moving d means entering at the
// opposite side, and getPosIn undoes getPosOut.
TEST(TileOpenings, PosInUndoesPosOut) {
  for (int type : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 31}) {
    for (int d = 0; d < 4; ++d) {
      int out = getPosOut(type, d);
      // A closed direction has no exit side to feed back into getPosIn. Starts are left out of the
      // list because they have an exit but no entry.
      if (out < 0) continue;
      EXPECT_EQ(getPosIn(type, out), (d + 2) % 4) << "type " << type << " d " << d;
    }
  }
}

// A turn moves both joined sides on by one: corner 8 joins 0 and 1, 10 joins 1 and 2, 11 joins 2
// and 3, 9 joins 3 and 0, then back to 8. Straights and double corners return after two turns.
TEST(TileTurning, QuarterTurns) {
  const std::pair<int, int> kTurns[] = {{6, 7},   {7, 6},   {8, 10},  {10, 11}, {11, 9}, {9, 8},  {12, 13},
                                        {13, 12}, {30, 31}, {31, 30}, {0, 0},   {1, 1},  {2, 2},  {3, 3},
                                        {4, 4},   {5, 5},   {32, 32}, {36, 36}, {14, 14}};
  for (auto [from, to] : kTurns) EXPECT_EQ(changeDirection(from), to) << from;
}

// The result tells whether the type changed, not whether the tile is movable: code 61 is fixed,
// yet it turns to 63 and keeps its flag. turnedStraightCode, by contrast, leaves 61 alone.
TEST(TileTurning, ValueKeepsFixedAndReportsChange) {
  StoneBox block = StoneBox::fromCode(3);
  EXPECT_FALSE(block.changeDirection());
  EXPECT_EQ(block.getRectImg(), (RectF{0, 247, 245, 245}));
  StoneBox conveyor = StoneBox::fromCode(4);
  EXPECT_FALSE(conveyor.changeDirection());
  EXPECT_EQ(conveyor.type, 2);
  StoneBox turn = StoneBox::fromCode(61);
  EXPECT_TRUE(turn.changeDirection());
  EXPECT_EQ(turn.code(), 63);
}

TEST(TilePictures, RectTable) {
  struct Row {
    int type;
    float mx, my, fx, fy;
  };
  // mx, my is the corner for flag 0 and fx, fy for flag 1. Types without a picture fall back to 0,
  // 0, which is also where movable type 1 sits.
  const Row kRows[] = {
      {1, 0, 0, 0, 247},          {2, 494, 742, 1482, 742},   {3, 0, 742, 988, 742},
      {4, 247, 742, 1235, 742},   {5, 741, 742, 1729, 742},   {6, 247, 0, 247, 247},
      {7, 494, 0, 494, 248},      {8, 988, 0, 988, 248},      {9, 1482, 0, 1482, 248},
      {10, 741, 0, 741, 247},     {11, 1235, 0, 1235, 247},   {12, 1729, 0, 1729, 247},
      {13, 1976, 0, 1976, 247},   {30, 1976, 494, 1976, 494}, {31, 1976, 741, 1976, 741},
      {32, 494, 494, 494, 494},   {33, 741, 494, 741, 494},   {34, 0, 494, 0, 494},
      {35, 248, 494, 248, 494},   {36, 1482, 494, 1482, 494}, {37, 1731, 494, 1731, 494},
      {38, 988, 494, 988, 494},   {39, 1235, 494, 1235, 494}, {0, 0, 0, 0, 0},
      {14, 0, 0, 0, 0},           {29, 0, 0, 0, 0},           {77, 0, 0, 0, 0},
  };
  for (const Row& r : kRows) {
    EXPECT_EQ(getRectImg(r.type, 0), (RectF{r.mx, r.my, 245, 245})) << r.type;
    EXPECT_EQ(getRectImg(r.type, 1), (RectF{r.fx, r.fy, 245, 245})) << r.type;
  }
}

TEST(TilePictures, StarPositions) {
  EXPECT_EQ(getPosStar(8), (PointF{90, 155}));
  EXPECT_EQ(getPosStar(9), (PointF{90, 90}));
  EXPECT_EQ(getPosStar(10), (PointF{155, 155}));
  EXPECT_EQ(getPosStar(11), (PointF{155, 90}));
  for (int type : {0, 1, 6, 12, 30, 36}) EXPECT_EQ(getPosStar(type), (PointF{122.5f, 122.5f})) << type;
}

TEST(TileCodes, ReadingAndWriting) {
  struct Row {
    int code, type, fixed;
    bool pickable;
  };
  // A code is twice the type plus the flag, so 13 is type 6 fixed. Starts and finishes break the
  // pattern: 64 is even but reads as fixed, and writing it back must still give 64, not 65. Code 0
  // is even too, but cannot be picked.
  const Row kRows[] = {{0, 0, 0, false},   {2, 1, 0, true},    {3, 1, 1, false},  {12, 6, 0, true},
                       {13, 6, 1, false},  {60, 30, 0, true},  {61, 30, 1, false}, {63, 31, 1, false},
                       {64, 32, 1, false}, {70, 35, 1, false}, {72, 36, 1, false}, {78, 39, 1, false}};
  for (const Row& r : kRows) {
    EXPECT_EQ(typeOfCode(r.code), r.type) << r.code;
    EXPECT_EQ(fixedOfCode(r.code), r.fixed) << r.code;
    EXPECT_EQ(isPickableCode(r.code), r.pickable) << r.code;
    EXPECT_EQ(StoneBox::fromCode(r.code).code(), r.code) << r.code;
  }
}

// Only a movable turnable straight turns under a tap; a fixed one, a tile of
// any other kind and an empty cell keep their code.
TEST(TileCodes, TurnedStraight) {
  const int kRows[][2] = {{60, 62}, {62, 60}, {61, 61}, {63, 63}, {12, 12}, {0, 0}, {64, 64}};
  for (const auto& r : kRows) EXPECT_EQ(turnedStraightCode(r[0]), r[1]) << r[0];
  for (int code : {60, 62}) EXPECT_EQ(turnedStraightCode(turnedStraightCode(code)), code) << code;
}

}  // namespace
}  // namespace core
