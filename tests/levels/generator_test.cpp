/*
 * Runs the level generator and its helpers from fixed seeds and judges the results with the game's
 * own route walk and hint recording and with the solver. Whole pages come first, then single
 * levels, the difficulty bands, solved layouts, scrambling and the random draws. The set of seen
 * identities handed to generatePages is both read and extended by it, so whether two runs share a
 * set decides whether they may give the same levels.
 */
#include "generator.h"

#include <gtest/gtest.h>

#include "core/board.h"
#include "core/hint_record.h"
#include "core/route_walk.h"
#include "difficulty.h"
#include "hint_check.h"
#include "level_rng.h"
#include "scramble.h"
#include "solved_layout.h"
#include "solver/solver.h"

namespace levels {
namespace {

TEST(Generator, SameSeedSameLevels) {
  GeneratorOptions options;
  options.seed = 4242;
  // Each run needs its own set: with a shared one the second run would have to avoid the levels of
  // the first.
  std::set<std::string> seenA, seenB;
  auto a = generatePages(3, 3, options, seenA);
  options.jobs = 4;  // worker count must not matter
  auto b = generatePages(3, 3, options, seenB);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(a[0].size(), 20u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(a[0][i].text, b[0][i].text) << i;
  EXPECT_EQ(seenA, seenB);
}

TEST(Generator, OtherSeedOtherLevels) {
  GeneratorOptions one, two;
  one.seed = 1;
  two.seed = 2;
  int differ = 0;
  for (int id = 1; id <= 5; ++id) differ += generateLevel(4, id, 0, one)->text != generateLevel(4, id, 0, two)->text;
  // Two seeds may still meet on the same level, so one match in five is let through.
  EXPECT_GE(differ, 4);
}

TEST(Generator, SeenLevelsAreNotRepeated) {
  GeneratorOptions options;
  options.seed = 77;
  std::set<std::string> seen;
  auto first = generatePages(0, 0, options, seen);
  ASSERT_EQ(first.size(), 1u);
  // With every level of the first run marked as seen, a second run of the
  // same page must find twenty others.
  auto again = generatePages(0, 0, options, seen);
  ASSERT_EQ(again.size(), 1u);
  for (const GeneratedLevel& l : again[0])
    for (const GeneratedLevel& f : first[0]) EXPECT_NE(levelIdentity(l.record), levelIdentity(f.record));
  // 20 identities from each run; a level repeated within a run or across them would collapse in
  // the set and leave fewer than 40.
  EXPECT_EQ(seen.size(), 40u);
}

// Each level is unsolved, inside its band, its hint is the solved layout's
// route, and the solver agrees with the figure the generator kept.
TEST(Generator, LevelsMeetTheirBand) {
  GeneratorOptions options;
  options.seed = 31337;
  for (int page : {0, 5, 12, 20, 33}) {
    for (int id : {1, 2, 3, 14}) {
      SCOPED_TRACE(testing::Message() << "page " << page << " id " << id);
      auto level = generateLevel(page, id, 0, options);
      ASSERT_TRUE(level);
      const DifficultyBand band = difficultyBand(page, id);
      EXPECT_GE(level->minMoves, band.lo);
      EXPECT_LE(level->minMoves, band.hi);
      EXPECT_EQ(level->record.size, boardSizeFor(page, id));
      // The board is rebuilt from the record's cells, so the checks below judge what is stored in
      // the level.
      core::Board b = core::Board::fromCodes(level->record.size, level->record.cells);
      EXPECT_FALSE(core::isSolved(b));
      solver::SolveResult r = solver::solve(b);
      EXPECT_EQ(r.minMoves, level->minMoves);
      std::string why;
      EXPECT_TRUE(checkHint(level->record, why)) << why;
      // The two ends of the route and at least two tiles between them.
      EXPECT_GE(level->record.routeCodes.size(), 4u);
    }
  }
}

TEST(Difficulty, BandsRiseWithThePage) {
  EXPECT_EQ(difficultyBand(0, 1).hi, 1);
  EXPECT_GE(difficultyBand(0, 2).lo, 2);
  EXPECT_GE(difficultyBand(20, 1).lo, 10);
  for (int page = 1; page <= 60; ++page) {
    // From one page to the next the lower bound stays or grows by one: after a page with 7, only 7
    // or 8 passes.
    EXPECT_GE(difficultyBand(page, 2).lo, difficultyBand(page - 1, 2).lo) << page;
    EXPECT_LE(difficultyBand(page, 2).lo, difficultyBand(page - 1, 2).lo + 1) << page;
  }
  for (int page = 0; page < 5; ++page) EXPECT_EQ(boardSizeFor(page, 7), 4);
  for (int page = 5; page <= 60; ++page) {
    int fives = 0;
    for (int id = 1; id <= 20; ++id) fives += boardSizeFor(page, id) == 5;
    EXPECT_GT(fives, 0) << page;
    if (page >= 10) {
      EXPECT_GT(fives, 10) << page;
    }
  }
}

TEST(SolvedLayouts, AreSolvedAndRecordTheirRoute) {
  int built = 0, doubleCornersTwice = 0;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    LevelRng rng({seed});
    LayoutParams p;
    p.n = seed % 2 ? 5 : 4;
    p.maxMiddles = p.n == 5 ? 12 : 8;
    // The last check of this test needs routes that cross a cell twice, so revisits are asked for
    // at the full percentage.
    p.revisitPercent = 100;
    auto layout = buildSolvedLayout(p, rng);
    if (!layout) continue;
    ++built;
    // The route counts its start and finish cells, which are not middles.
    const int middles = static_cast<int>(layout->route.size()) - 2;
    EXPECT_GE(middles, p.minMiddles);
    EXPECT_LE(middles, p.maxMiddles);
    core::RouteCheck check = core::checkFinishGame(layout->board);
    ASSERT_TRUE(check.solved) << seed;
    EXPECT_EQ(check.cells(), layout->route);
    auto hint = core::recordHint(layout->board);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->routeCells, layout->route);
    int empties = 0;
    for (int c : layout->board.codes) empties += c == 0;
    EXPECT_EQ(empties, p.empties);
    // The set drops repeated cells, so a route of 9 steps over 8 cells shows up as a revisit.
    std::set<int> cells(layout->route.begin(), layout->route.end());
    if (cells.size() < layout->route.size()) ++doubleCornersTwice;
  }
  // Building may fail for a seed, but for at most 49 of the 300.
  EXPECT_GT(built, 250);
  EXPECT_GT(doubleCornersTwice, 0) << "no route ever used a double corner twice";
}

TEST(Scramble, UsesOnlyLegalMovesAndKeepsTheTiles) {
  LevelRng rng({5});
  LayoutParams p;
  auto layout = buildSolvedLayout(p, rng);
  ASSERT_TRUE(layout);
  core::Board mixed = scramble(layout->board, 30, rng);
  // Fixed tiles stay; movable tiles only change places (or turn).
  std::multiset<int> before, after;
  for (int i = 0; i < mixed.cellCount(); ++i) {
    int a = layout->board.codes[i], b = mixed.codes[i];
    if ((a != 0 && a % 2 == 1) || a >= 64) {
      EXPECT_EQ(a, b) << i;
    }
    // Codes 60 and 62 are two turns of one tile, so both count as 60; otherwise a tile left turned
    // would look like a swapped one.
    before.insert(a == 62 ? 60 : a);
    after.insert(b == 62 ? 60 : b);
  }
  EXPECT_EQ(before, after);
  EXPECT_EQ(solver::solve(mixed).status, solver::SolveStatus::Solved);
}

TEST(LevelRngDraws, RangeAndDeterminism) {
  LevelRng a({1, 2, 3}), b({1, 2, 3});
  for (int i = 0; i < 1000; ++i) {
    int x = a.range(-3, 4);
    EXPECT_GE(x, -3);
    EXPECT_LE(x, 4);
    EXPECT_EQ(x, b.range(-3, 4));
  }
  // A bound of zero leaves nothing to choose from and still gives 0.
  EXPECT_EQ(a.below(0), 0u);
  EXPECT_EQ(a.below(1), 0u);
}

}  // namespace
}  // namespace levels
