// The route bound must never claim more moves than a solution needs, else
// a search led by it would miss the shortest one. Checked on the boards of
// the committed levels' shortest solutions, where the fewest moves left are
// known exactly, and along long random walks, where one move may lower it
// by one at most.
#include "solver/route_bound.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/level_pages.h"
#include "core/level_record.h"
#include "core/route_walk.h"
#include "page_files.h"
#include "solver/moves.h"
#include "solver/solver.h"

namespace levels {
namespace {

std::vector<core::Board> levelsOfPage(const std::string& dir, int page) {
  std::string text;
  readWholeFile(std::string(PEBBLEWAY_SOURCE_DIR) + "/" + dir + "/page_" + std::to_string(page) + ".txt", text);
  std::vector<core::Board> boards;
  for (int id = 1; id <= core::kLevelsPerPage; ++id) {
    auto r = core::parseLevelRecord(core::findRecordInPage(text, id), nullptr);
    if (r) boards.push_back(core::Board::fromCodes(r->size, r->cells));
  }
  return boards;
}

TEST(RouteBound, NeverAboveTheFewestMovesLeftOnAShortestSolution) {
  int boards = 0, tight = 0;
  for (const auto& [dir, page] : {std::pair{"assets/particle", 0}, {"assets/particle", 10}, {"assets/particle", 20},
                                  {"server/pages", 30}, {"server/pages", 45}, {"server/pages", 60}}) {
    for (const core::Board& level : levelsOfPage(dir, page)) {
      SCOPED_TRACE(std::string(dir) + " page " + std::to_string(page));
      const solver::SolveResult solved = solver::solve(level);
      ASSERT_EQ(solved.status, solver::SolveStatus::Solved);
      core::Board b = level;
      for (size_t i = 0; i <= solved.moves.size(); ++i) {
        const int left = solved.minMoves - static_cast<int>(i);
        const int bound = solver::fewestMovesAtLeast(b);
        EXPECT_LE(bound, left) << "after " << i << " moves";
        EXPECT_EQ(bound == 0, core::isSolved(b)) << "after " << i << " moves";
        ++boards;
        tight += bound == left;
        if (i < solved.moves.size()) ASSERT_TRUE(solver::applyMove(b, solved.moves[i]));
      }
    }
  }
  // Worth leading a search: it is more than a solved-or-not flag.
  EXPECT_GT(tight, boards / 4) << tight << " of " << boards << " boards";
}

TEST(RouteBound, OneMoveLowersItByOneAtMost) {
  std::mt19937 rng(38);
  for (const core::Board& level : levelsOfPage("server/pages", 57)) {
    core::Board b = level;
    int bound = solver::fewestMovesAtLeast(b);
    for (int step = 0; step < 200 && !core::isSolved(b); ++step) {
      const std::vector<solver::Move> moves = solver::legalMoves(b);
      ASSERT_FALSE(moves.empty());
      ASSERT_TRUE(solver::applyMove(b, moves[rng() % moves.size()]));
      const int next = solver::fewestMovesAtLeast(b);
      ASSERT_LT(next, solver::kNoTrack) << "a board reached by moves has no track";
      EXPECT_GE(next, bound - 1) << "at step " << step;
      bound = next;
    }
  }
}

}  // namespace
}  // namespace levels
