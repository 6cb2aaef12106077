#include "solver/route_tiles.h"

#include <gtest/gtest.h>

namespace levels {
namespace {

core::Board board4(std::vector<int> codes) { return core::Board::fromCodes(4, std::move(codes)); }

// The search sees codes only; the tiles are told apart by where they start.
TEST(RouteTiles, TilesAreKnownByTheCellTheyStartIn) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    solver::SolveStatus status;
    std::vector<int> tiles;
    int minMoves;
  };
  const std::vector<Case> cases = {
      // The straight of cell 6 slides up into the gap; the look-alike of
      // cell 8 stays where no route passes.
      {"a slid tile is named by its first cell",
       {68, 12, 0, 72, 0, 0, 12, 0, 12, 0, 0, 0, 0, 0, 0, 0},
       solver::SolveStatus::Solved,
       {1, 6, 3},
       1},
      {"a solved board names its own tiles",
       {68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       solver::SolveStatus::Solved,
       {1, 2, 3},
       0},
      {"no way through names nothing",
       {68, 3, 0, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       solver::SolveStatus::Unsolvable,
       {},
       -1},
  };
  for (const Case& c : cases) {
    solver::RouteTiles r = solver::tilesOnSolvedRoute(board4(c.codes));
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.tiles, c.tiles) << c.what;
    EXPECT_EQ(r.minMoves, c.minMoves) << c.what;
  }
}

TEST(RouteTiles, ALimitReachedNamesNothing) {
  solver::SolveLimits tight;
  tight.maxDepth = 0;
  solver::RouteTiles r = solver::tilesOnSolvedRoute(board4({68, 12, 0, 72, 0, 0, 12, 0, 12, 0, 0, 0, 0, 0, 0, 0}), tight);
  EXPECT_EQ(r.status, solver::SolveStatus::LimitReached);
  EXPECT_TRUE(r.tiles.empty());
}

}  // namespace
}  // namespace levels
