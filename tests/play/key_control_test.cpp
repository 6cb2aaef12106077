// The key control on a small board of every kind of cell: where the
// selection goes, which tiles it can hold, and the move an arrow or a
// second press makes of the held tile, each applied by the board's rules.
#include "play/key_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::Move;
using play::KeyControl;
using play::KeyStep;

// Row 0: start, movable straight (1), empty, finish; row 1: fixed block,
// empty, movable straight (6), empty; row 2: movable turnable straight (8),
// empty, fixed turnable straight (10), fixed block; row 3: three empty cells
// and a movable block (15).
core::PlayState board() {
  return core::PlayState::fromBoard(
      core::Board::fromCodes(4, {68, 12, 0, 72, 3, 0, 12, 0, 60, 0, 61, 3, 0, 0, 0, 2}));
}

// Walks the selection onto `cell` (rows, then columns).
void select(KeyControl& keys, const core::PlayState& s, int cell) {
  while (keys.selected() / 4 < cell / 4) keys.step(KeyStep::Down, s);
  while (keys.selected() / 4 > cell / 4) keys.step(KeyStep::Up, s);
  while (keys.selected() % 4 < cell % 4) keys.step(KeyStep::Right, s);
  while (keys.selected() % 4 > cell % 4) keys.step(KeyStep::Left, s);
}

TEST(KeyControl, ANewBoardSelectsItsFirstPickableTileHidden) {
  const core::PlayState s = board();
  KeyControl keys;
  keys.reset(s);
  EXPECT_EQ(keys.selected(), 1);
  EXPECT_FALSE(keys.shown());
  EXPECT_FALSE(keys.holding());
  EXPECT_TRUE(keys.reveal()) << "the first key only shows it";
  EXPECT_FALSE(keys.reveal());
}

TEST(KeyControl, TheSelectionStepsCellByCellAndStopsAtTheEdges) {
  const core::PlayState s = board();
  struct Case {
    int from;
    KeyStep step;
    int to;
  } cases[] = {
      {1, KeyStep::Up, 1},     {1, KeyStep::Left, 0},    {0, KeyStep::Left, 0},   {3, KeyStep::Right, 3},
      {1, KeyStep::Down, 5},   {15, KeyStep::Down, 15},  {15, KeyStep::Left, 14}, {10, KeyStep::Up, 6},
  };
  for (const Case& c : cases) {
    KeyControl keys;
    keys.reset(s);
    select(keys, s, c.from);
    keys.step(c.step, s);
    EXPECT_EQ(keys.selected(), c.to) << c.from << " step " << static_cast<int>(c.step);
  }
}

TEST(KeyControl, TabVisitsThePickableTilesInReadingOrderBothWays) {
  const core::PlayState s = board();
  KeyControl keys;
  keys.reset(s);
  std::vector<int> forward, back;
  for (int i = 0; i < 5; ++i) {
    keys.cycle(1, s);
    forward.push_back(keys.selected());
  }
  for (int i = 0; i < 5; ++i) {
    keys.cycle(-1, s);
    back.push_back(keys.selected());
  }
  EXPECT_EQ(forward, (std::vector<int>{6, 8, 15, 1, 6}));
  EXPECT_EQ(back, (std::vector<int>{1, 15, 8, 6, 1}));
}

// An arrow takes the held tile to the far end of its free run that way, as
// a drag carried to the end does; with no room the way it is pushed the
// move is refused where it stands.
TEST(KeyControl, AnArrowSlidesTheHeldTileToTheEndOfItsRun) {
  struct Case {
    const char* name;
    int cell;
    KeyStep step;
    Move::Kind kind;
    int to;
  } cases[] = {
      {"right, up to the finish", 1, KeyStep::Right, Move::Kind::Slide, 2},
      {"left, into the start", 1, KeyStep::Left, Move::Kind::Refused, 1},
      {"down the whole column", 1, KeyStep::Down, Move::Kind::Slide, 13},
      {"up, off the board", 1, KeyStep::Up, Move::Kind::Refused, 1},
      {"left along the bottom row", 15, KeyStep::Left, Move::Kind::Slide, 12},
      {"up, into a fixed block", 15, KeyStep::Up, Move::Kind::Refused, 15},
      {"a turnable slides too", 8, KeyStep::Right, Move::Kind::Slide, 9},
      {"one cell up", 6, KeyStep::Up, Move::Kind::Slide, 2},
  };
  for (const Case& c : cases) {
    core::PlayState s = board();
    KeyControl keys;
    keys.reset(s);
    select(keys, s, c.cell);
    keys.press(s);
    ASSERT_TRUE(keys.holding()) << c.name;
    const Move m = keys.push(c.step, s);
    EXPECT_FALSE(keys.holding()) << c.name << ": the push lets the tile go";
    EXPECT_EQ(m.kind, c.kind) << c.name;
    EXPECT_EQ(m.from, c.cell) << c.name;
    EXPECT_EQ(m.to, c.to) << c.name;
    EXPECT_EQ(m.tile, s.tileAt(c.cell).id) << c.name;
    if (c.kind == Move::Kind::Slide) {
      EXPECT_TRUE(s.apply(m)) << c.name << ": the rules take the move";
      keys.follow(s, m.tile);
      EXPECT_EQ(keys.selected(), c.to) << c.name << ": the selection goes with the tile";
    }
  }
}

// A second press is a tap: a turnable straight turns, anything else is only
// put down. Fixed tiles, empty cells, the start and the finish are never held.
TEST(KeyControl, ASecondPressTurnsATurnableAndFixedTilesAreNeverHeld) {
  core::PlayState s = board();
  KeyControl keys;
  keys.reset(s);
  select(keys, s, 8);
  keys.press(s);
  const Move turn = keys.press(s);
  EXPECT_EQ(turn, Move::turn(8, 8));
  EXPECT_FALSE(keys.holding());
  EXPECT_TRUE(s.apply(turn));

  select(keys, s, 15);
  keys.press(s);
  EXPECT_EQ(keys.press(s).kind, Move::Kind::None);
  EXPECT_FALSE(keys.holding());

  for (int cell : {0, 2, 3, 4, 10}) {
    select(keys, s, cell);
    keys.press(s);
    EXPECT_FALSE(keys.holding()) << "cell " << cell;
  }
}

TEST(KeyControl, EscapeAndThePointerLetTheTileGo) {
  const core::PlayState s = board();
  KeyControl keys;
  keys.reset(s);
  keys.reveal();
  EXPECT_FALSE(keys.putDown()) << "nothing held";
  keys.press(s);
  EXPECT_TRUE(keys.putDown());
  EXPECT_FALSE(keys.holding());
  keys.press(s);
  keys.hide();
  EXPECT_FALSE(keys.holding());
  EXPECT_FALSE(keys.shown());
}

}  // namespace
