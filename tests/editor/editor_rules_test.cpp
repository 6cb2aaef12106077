// The editor's own rules: palette, drops, swipes, the test screen's stars.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "editor/editor_rules.h"

namespace {

using core::PointF;
using core::Vec2I;

TEST(EditorPalette, CodesPicturesAndRestPlacesFollowTheSlotTable) {
  struct Case {
    int slot, code;
    PointF origin, home;
  } cases[] = {
      {0, 2, {0, 0}, {161, 813.5f}},        {1, 3, {0, 247}, {318.5f, 813.5f}},
      {11, 13, {248, 248}, {948.5f, 683}},  {25, 27, {1976, 247}, {318.5f, 291.5f}},
      {26, 60, {1976, 494}, {476, 291.5f}}, {27, 62, {1976, 741}, {633.5f, 291.5f}},
      {30, 68, {0, 494}, {161, 161}},       {33, 74, {1731, 494}, {633.5f, 161}},
      {35, 78, {1235, 494}, {948.5f, 161}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editor::paletteCode(c.slot), c.code) << c.slot;
    EXPECT_EQ(editor::paletteRect(c.slot), (core::RectF{c.origin.x, c.origin.y, 245, 245})) << c.slot;
    EXPECT_EQ(editor::paletteHome(c.slot, 0.5f), c.home) << c.slot;
  }
}

TEST(EditorBoardGeometry, CellCentresAndSwipeCellsAgree) {
  EXPECT_EQ(editor::editorCellCentre(4, 0, 0), (PointF{172, 1758}));
  EXPECT_EQ(editor::editorCellCentre(4, 3, 3), (PointF{907, 1029}));
  const PointF c5 = editor::editorCellCentre(5, 4, 4);
  EXPECT_NEAR(c5.x, 0.8f * (245 * 4 + 122) + 50, 1e-3);
  EXPECT_NEAR(c5.y, 1920 - 0.8f * 243 * 4 - 0.8f * 122 - 32, 1e-3);
  // Every cell centre names its own cell; beside the board is no cell.
  for (int n : {4, 5})
    for (int i = 0; i < n * n; ++i) {
      const PointF p = editor::editorCellCentre(n, i / n, i % n);
      EXPECT_EQ(editor::editorCellAt(n, p), i) << n << " " << i;
    }
  EXPECT_EQ(editor::editorCellAt(4, {40, 1758}), -1);
  EXPECT_EQ(editor::editorCellAt(4, {172, 800}), -1);
}

TEST(EditorPaletteDrop, LowerIndexWinsWithinReachAndNothingBeyond) {
  std::vector<PointF> centres;
  for (int i = 0; i < 16; ++i) centres.push_back(editor::editorCellCentre(4, i / 4, i % 4));
  // Between cells 0 and 1: within 150 of both centres on both axes.
  EXPECT_EQ(editor::paletteDropCell(centres, {294, 1700}), 0);
  // Between cells 5 and 10 diagonally.
  EXPECT_EQ(editor::paletteDropCell(centres, {540, 1393}), 5);
  EXPECT_EQ(editor::paletteDropCell(centres, {907, 1029 - 149.9f}), 15);
  EXPECT_EQ(editor::paletteDropCell(centres, {907, 1029 - 150}), -1);
  EXPECT_EQ(editor::paletteDropCell({}, {172, 1758}), -1);
}

TEST(EditorSwipe, DirectionNeedsMoreThanTwentyAndTiesAreHorizontal) {
  struct Case {
    float dx, dy;
    int direction;
  } cases[] = {
      {20, 20, -1}, {-20, 20, -1}, {0, 0, -1},  {21, 0, 2},   {-21, 0, 0},  {0, 21, 1},
      {0, -21, 3},  {30, 30, 2},   {-30, 30, 0}, {30, -31, 3}, {10, -25, 3}, {-100, 99, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(editor::swipeDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST(EditorSwipe, OnlyAMovableSourceIntoAnEmptyCellOnTheBoard) {
  // 4 x 4: cell 0 movable straight, cell 1 empty, cell 4 fixed straight, cell 5 empty.
  std::vector<int> codes(16, 0), fixed(16, 0);
  codes[0] = 12;
  codes[4] = 13;
  fixed[4] = 1;
  codes[2] = 14;
  fixed[9] = 1;  // an emptied cell whose deleted box was fixed
  struct Case {
    Vec2I from;
    int direction;
    bool ok;
  } cases[] = {
      {{0, 0}, 2, true},    // into empty cell 1
      {{0, 0}, 3, false},   // cell 4 is occupied
      {{0, 0}, 0, false},   // off the left edge
      {{0, 0}, 1, false},   // off the top edge
      {{1, 0}, 2, false},   // fixed source
      {{0, 1}, 3, true},    // an empty source may swipe
      {{2, 1}, 2, false},   // empty source with a fixed box
      {{0, 0}, -1, false},  // no direction
      {{0, 0}, 4, false},   // not a direction
      {{0, 4}, 0, false},   // source off the board (right of it)
      {{-1, 0}, 3, false},  // source off the board (above it)
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor::canSwipe(4, codes, fixed, c.from, c.direction), c.ok)
        << c.from.x << "," << c.from.y << " dir " << c.direction;
}

TEST(EditorTestPlayStars, FewerThanFourCandidatesAreAllTakenInOrder) {
  std::mt19937 rng(7);
  EXPECT_EQ(editor::testPlayPicks({}, rng), std::vector<int>{});
  EXPECT_EQ(editor::testPlayPicks({12}, rng), std::vector<int>{12});
  EXPECT_EQ(editor::testPlayPicks({12, 12, 72}, rng), (std::vector<int>{12, 12, 72}));
}

TEST(EditorTestPlayStars, DrawsStartAtOneSoTheFirstCandidateIsNeverDrawn) {
  std::set<int> seen;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    const std::vector<int> picks = editor::testPlayPicks({14, 20, 22, 72}, rng);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(std::set<int>(picks.begin(), picks.end()).size(), 3u) << "drawn without replacement";
    seen.insert(picks.begin(), picks.end());
  }
  EXPECT_EQ(seen, (std::set<int>{20, 22, 72}));
  // With more candidates every one but the first turns up.
  seen.clear();
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 rng(seed);
    for (int p : editor::testPlayPicks({1, 2, 3, 4, 5, 6}, rng)) seen.insert(p);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5, 6}));
}

TEST(EditorTestPlayStars, OnePickStarsEveryBoxOfItsCodeUpToThree) {
  using Flags = std::vector<bool>;
  EXPECT_EQ(editor::testPlayStars({68, 12, 12, 72}, {12}), (Flags{false, true, true, false}));
  EXPECT_EQ(editor::testPlayStars({12, 12, 12, 12}, {12}), (Flags{true, true, true, false}));
  EXPECT_EQ(editor::testPlayStars({0, 14, 0, 0}, {0, 14}), (Flags{false, true, false, false}));
  EXPECT_EQ(editor::testPlayStars({68, 12, 72}, {}), (Flags{false, false, false}));
}

}  // namespace
