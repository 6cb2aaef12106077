#include "core/flick.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// Cell 6 holds a straight: its free run is cells 5 to 7 across and up to
// cell 2; below it stands a fixed tile.
Board dragBoard() { return Board::fromCodes(4, {68, 12, 0, 72, 3, 0, 12, 0, 60, 0, 61, 3, 0, 0, 0, 2}); }

TEST(Flick, AFastShortDragAsksForTheWholeRun) {
  struct Case {
    const char* what;
    int cell;
    PointF travel;
    double seconds;
    int target;
  } cases[] = {
      {"right, fast", 6, {80, 0}, 0.05, 7},
      {"left, fast", 6, {-60, 5}, 0.04, 5},
      {"up, fast", 6, {3, 90}, 0.05, 2},
      {"down into the fixed tile: its own cell", 6, {0, -90}, 0.05, 6},
      {"too slow", 6, {80, 0}, 0.1, -1},
      {"held too long", 6, {400, 0}, 0.3, -1},
      {"inside the dead zone", 6, {15, 0}, 0.01, -1},
      {"an empty cell", 2, {80, 0}, 0.05, -1},
      {"off the board", 16, {80, 0}, 0.05, -1},
      {"a clock that went back", 6, {80, 0}, -0.05, -1},
  };
  const Board board = dragBoard();
  for (const Case& c : cases) EXPECT_EQ(flickTarget(board, c.cell, c.travel, c.seconds), c.target) << c.what;
}

}  // namespace
}  // namespace core
