#include "core/route_walk.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/progress_rules.h"

namespace core {
namespace {

using Route = std::vector<int>;

// Start (side 2), straight, straight, finish (side 0) along the top row.
const std::vector<int> kRow = {68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct WalkCase {
  // Also becomes the end of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  int n;
  std::vector<int> codes;
  bool solved;
  Route route;
};

// GoogleTest finds this by argument type and prints the case's name rather than its raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class RouteWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(RouteWalk, Walks) {
  const WalkCase& c = GetParam();
  RouteCheck check = checkFinishGame(Board::fromCodes(c.n, c.codes));
  EXPECT_EQ(check.solved, c.solved);
  EXPECT_EQ(check.cells(), c.route);
  if (!check.solved) return;
  // Each step is entered by the side facing the one the step before left by,
  // and leaves towards the next step's cell.
  const BoardGeometry g{c.n};
  for (size_t k = 1; k < check.steps.size(); ++k) {
    const RouteStep& before = check.steps[k - 1];
    EXPECT_EQ(check.steps[k].in, (before.out + 2) % 4) << k;
    EXPECT_EQ(g.getIdxCheckByDirect(before.cell, before.out), g.cellOf(check.steps[k].cell)) << k;
  }
  EXPECT_EQ(check.steps.front().in, -1);
  EXPECT_EQ(check.steps.back().out, -1);
}

TEST(RouteSteps, EveryCellWithTheSidesTheBallPassesBy) {
  // Start (1,0) right; the double corner at (1,1) is passed twice: in from
  // the left and out at the top, later in from the right and out at the
  // bottom, towards the finish below it.
  const RouteCheck twice = checkFinishGame(Board::fromCodes(4, {0, 22, 18, 0, 68, 24, 16, 0, 0, 74, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(twice.solved);
  EXPECT_EQ(twice.steps, (std::vector<RouteStep>{{4, -1, 2}, {5, 0, 1}, {1, 3, 2}, {2, 0, 3}, {6, 1, 0}, {5, 2, 3},
                                                 {9, 1, -1}}));
  const RouteCheck row = checkFinishGame(Board::fromCodes(4, kRow));
  EXPECT_EQ(row.steps, (std::vector<RouteStep>{{0, -1, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, -1}}));
  // The steps walk and the cells walk are one walk.
  std::vector<RouteStep> steps;
  std::vector<int> cells;
  EXPECT_TRUE(checkMove(Board::fromCodes(4, kRow), 1, 2, steps));
  EXPECT_TRUE(checkMove(Board::fromCodes(4, kRow), 1, 2, cells));
  EXPECT_EQ(steps, (std::vector<RouteStep>{{1, 0, 2}, {2, 0, 2}}));
  EXPECT_EQ(cells, (Route{1, 2}));
}

std::vector<int> with(std::vector<int> codes, std::initializer_list<std::pair<int, int>> changes) {
  for (auto [i, code] : changes) codes[i] = code;
  return codes;
}

// Headings are 0 left, 1 up, 2 right and 3 down. In DoubleCornerTwice the walk enters cell 5
// heading right and leaves upwards, goes round through 1, 2 and 6, enters 5 again heading left and
// leaves downwards into the finish at 9. Meeting a cell a second time must therefore not end a
// walk by itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteWalk,
    testing::Values(
        WalkCase{"StraightRow", 4, kRow, true, {0, 1, 2, 3}},
        WalkCase{"OneStraightTurned", 4, with(kRow, {{2, 62}}), false, {}},
        WalkCase{"FixedPiecesCountToo", 4, with(kRow, {{1, 13}, {2, 61}}), true, {0, 1, 2, 3}},
        WalkCase{"ConveyorWithTheRoute", 4, with(kRow, {{1, 4}}), true, {0, 1, 2, 3}},
        WalkCase{"ConveyorAgainstTheRoute", 4, with(kRow, {{1, 6}}), false, {}},
        WalkCase{"FinishFacingAway", 4, with(kRow, {{3, 76}}), false, {}},
        WalkCase{"EmptyCellOnTheWay", 4, with(kRow, {{2, 0}}), false, {}},
        WalkCase{"NoFinish", 4, with(kRow, {{3, 12}}), false, {}},
        WalkCase{"NoStart", 4, with(kRow, {{0, 12}}), false, {}},
        // The right-most straight of row 1 points right: it must not reach
        // cell 8, the first cell of row 2, where a finish waits.
        WalkCase{"NoWrapAtTheRightEdge", 4, {0, 0, 0, 0, 68, 12, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        // A start on the left edge pointing left must not enter cell 3.
        WalkCase{"NoWrapFromTheStart", 4, {76, 12, 12, 12, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        // Start at (1,0) right; double corner at (1,1) used twice.
        WalkCase{"DoubleCornerTwice", 4,
                 {0, 22, 18, 0, 68, 24, 16, 0, 0, 74, 0, 0, 0, 0, 0, 0}, true, {4, 5, 1, 2, 6, 5, 9}},
        WalkCase{"CornersDownTheSide", 5,
                 {70, 0, 0, 0, 0, 14, 0, 0, 0, 0, 20, 12, 12, 18, 0, 0, 0, 0, 14, 0, 0, 0, 0, 74, 0},
                 true, {0, 5, 10, 11, 12, 13, 18, 23}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(RouteWalkDirect, CheckMoveLeavesTheFinishOut) {
  Board b = Board::fromCodes(4, kRow);
  Route route;
  EXPECT_TRUE(checkMove(b, 1, 2, route));
  EXPECT_EQ(route, (Route{1, 2}));
  route = {7, 7};
  // Heading left from cell 1 runs into the start, which lets nothing in. The failed walk must also
  // clear the 7s left in the vector.
  EXPECT_FALSE(checkMove(b, 1, 0, route));
  EXPECT_TRUE(route.empty());
  route = {0};
  EXPECT_FALSE(checkMove(b, -1, 2, route));
  EXPECT_TRUE(route.empty());
  EXPECT_FALSE(checkMove(b, 16, 2, route));
}

// A ring of corners never reaches the finish; a walk started inside it
// gives up instead of going round for ever.
TEST(RouteWalkDirect, RingEndsTheWalk) {
  // The walk goes 0, 4, 5, 1 and is then back at 0 with the heading it began with.
  Board b = Board::fromCodes(4, {22, 18, 0, 0, 20, 16, 0, 0, 0, 0, 0, 0, 64, 0, 0, 72});
  Route route;
  EXPECT_FALSE(checkMove(b, 0, 0, route));
  EXPECT_TRUE(route.empty());
}

TEST(RouteWalkDirect, EditorRuleTakesAnyArrivalAtTheFinish) {
  // 76 opens to the right, so a walk arriving from the left does not meet its opening.
  Board b = Board::fromCodes(4, with(kRow, {{3, 76}}));
  Route route;
  EXPECT_FALSE(checkMove(b, 1, 2, route, FinishRule::MustOpen));
  EXPECT_TRUE(checkMove(b, 1, 2, route, FinishRule::AnySide));
  EXPECT_EQ(route, (Route{1, 2}));
}

TEST(Progress, LevelMaxAndLastOfPage) {
  constexpr int kTop = std::numeric_limits<int>::max();
  struct Case {
    int level, levelMax, want;
  };
  // Winning the highest open level opens the next, winning an older one changes nothing, and the
  // largest int stays put rather than overflow.
  const Case cases[] = {
      {40, 40, 41}, {12, 41, 41}, {41, 41, 42}, {kTop, kTop, kTop}, {kTop - 1, kTop - 1, kTop}, {5, kTop, kTop},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levelMaxAfterWin(c.level, c.levelMax), c.want) << c.level << " won with level_max " << c.levelMax;
  }
  EXPECT_TRUE(isLastLevelOfPage(40));
  EXPECT_FALSE(isLastLevelOfPage(41));
  EXPECT_TRUE(isLastLevelOfPage(420));
}

TEST(ProgressRules, TheFewestMovesOnlyGoDownAndAStoreWithoutThemTakesThePlay) {
  struct Case {
    int stored, moves, want;
    const char* why;
  };
  const Case cases[] = {
      {kNoFewestMoves, 9, 9, "a store from before the key"},
      {-40, 9, 9, "a damaged value is no record"},
      {5, 9, 5, "a longer play keeps the record"},
      {12, 9, 9, "a shorter play lowers it"},
      {9, 9, 9, "an equal play changes nothing"},
      {0, 3, 0, "a board solved as it started stays the best"},
      {4, 0, 0, "a play of no moves is the best there is"},
  };
  // Zero moves is a valid record, while a negative value such as -40 counts as none.
  for (const Case& c : cases) EXPECT_EQ(fewestMovesAfterWin(c.stored, c.moves), c.want) << c.why;
  EXPECT_NE(fewestMovesKey(12), fewestMovesKey(120)) << "one key per level";
  EXPECT_NE(fewestMovesKey(12), "level_12") << "beside the stars, not over them";
}

}  // namespace
}  // namespace core
