#include "solver/solver.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "core/route_walk.h"
#include "generator.h"
#include "solver/moves.h"

namespace levels {
namespace {

using solver::SolveStatus;

core::Board board4(std::vector<int> codes) { return core::Board::fromCodes(4, std::move(codes)); }

// Replaying the move list must be legal and end on a solved board.
void expectReplaySolves(const core::Board& start, const solver::SolveResult& r) {
  core::Board b = start;
  for (const solver::Move& m : r.moves) ASSERT_TRUE(solver::applyMove(b, m)) << solver::describeMove(m);
  EXPECT_TRUE(core::isSolved(b));
  EXPECT_EQ(static_cast<int>(r.moves.size()), r.minMoves);
}

struct SolveCase {
  const char* name;
  std::vector<int> codes;
  SolveStatus status;
  int minMoves;
};

void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.name; }

class SolverCases : public testing::TestWithParam<SolveCase> {};

TEST_P(SolverCases, FewestMoves) {
  const SolveCase& c = GetParam();
  core::Board b = board4(c.codes);
  solver::SolveResult r = solver::solve(b);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.minMoves, c.minMoves);
  if (r.status == SolveStatus::Solved) expectReplaySolves(b, r);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolverCases,
    testing::Values(
        SolveCase{"AlreadySolved", {68, 12, 12, 72, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, SolveStatus::Solved, 0},
        SolveCase{"OneSlideUp", {68, 12, 0, 72, 3, 3, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3}, SolveStatus::Solved, 1},
        // The straight comes up two cells in one slide.
        SolveCase{"OneSlideOverTwoCells", {68, 12, 0, 72, 3, 3, 0, 3, 3, 3, 12, 3, 3, 3, 3, 3}, SolveStatus::Solved, 1},
        SolveCase{"OneTap", {68, 62, 12, 72, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, SolveStatus::Solved, 1},
        SolveCase{"FixedTurnableNeverTurns", {68, 63, 12, 72, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                  SolveStatus::Unsolvable, -1},
        SolveCase{"TwoSlides", {68, 0, 12, 72, 3, 3, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3}, SolveStatus::Solved, 2},
        SolveCase{"NothingCanMove", {68, 0, 0, 72, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, SolveStatus::Unsolvable, -1},
        SolveCase{"NoStart", {0, 12, 12, 72, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, SolveStatus::Unsolvable, -1},
        SolveCase{"StartFacingTheEdge", {64, 12, 12, 72, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                  SolveStatus::Unsolvable, -1}),
    [](const testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

TEST(Solver, WholeRunIsOneMove) {
  // After 2>1 the second straight comes up three cells at once: two moves.
  core::Board b = board4({68, 0, 12, 72, 3, 3, 0, 3, 3, 3, 0, 3, 3, 3, 12, 3});
  solver::SolveResult r = solver::solve(b);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.minMoves, 2);
  expectReplaySolves(b, r);
}

TEST(Solver, EqualTilesAreOneState) {
  // Movable blocks everywhere but the start, the finish and one empty cell:
  // the only thing that differs between states is where the hole is.
  std::vector<int> codes(16, 2);
  codes[0] = 68;
  codes[15] = 72;
  codes[5] = 0;
  solver::SolveResult r = solver::solve(board4(codes));
  EXPECT_EQ(r.status, SolveStatus::Unsolvable);
  EXPECT_EQ(r.states, 14u);
}

TEST(Solver, LimitsStopTheSearch) {
  core::Board b = board4({68, 0, 12, 72, 3, 3, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  EXPECT_EQ(solver::solve(b, {1, 1000}).status, SolveStatus::LimitReached);
  EXPECT_EQ(solver::solve(b, {2, 1000}).status, SolveStatus::Solved);
  EXPECT_EQ(solver::solve(b, {100, 1}).status, SolveStatus::LimitReached);
}

TEST(Solver, RefusesBoardsItCannotRead) {
  EXPECT_EQ(solver::solve(core::Board::fromCodes(3, std::vector<int>(9, 0))).status, SolveStatus::BadBoard);
  EXPECT_EQ(solver::solve(core::Board::fromCodes(4, std::vector<int>(15, 0))).status, SolveStatus::BadBoard);
  std::vector<int> negative(16, 0);
  negative[3] = -2;
  EXPECT_EQ(solver::solve(board4(negative)).status, SolveStatus::BadBoard);
}

// A plain breadth-first search over whole code vectors with the move rules
// of the core: slow, but with nothing clever to get wrong.
int referenceMinMoves(const core::Board& start, int cap) {
  std::map<std::vector<int>, int> dist = {{start.codes, 0}};
  std::deque<core::Board> queue = {start};
  if (core::isSolved(start)) return 0;
  while (!queue.empty()) {
    core::Board b = queue.front();
    queue.pop_front();
    const int d = dist[b.codes];
    if (d >= cap) return -1;
    for (const solver::Move& m : solver::legalMoves(b)) {
      core::Board next = b;
      solver::applyMove(next, m);
      if (!dist.emplace(next.codes, d + 1).second) continue;
      if (core::isSolved(next)) return d + 1;
      queue.push_back(next);
    }
  }
  return -1;
}

TEST(Solver, AgreesWithAPlainSearchOnGeneratedLevels) {
  GeneratorOptions options;
  options.seed = 99;
  for (int page : {0, 2, 4, 6}) {
    for (int id : {1, 5, 9}) {
      auto level = generateLevel(page, id, 0, options);
      ASSERT_TRUE(level) << page << " " << id;
      core::Board b = core::Board::fromCodes(level->record.size, level->record.cells);
      solver::SolveResult r = solver::solve(b);
      ASSERT_EQ(r.status, SolveStatus::Solved);
      EXPECT_EQ(r.minMoves, referenceMinMoves(b, 12)) << "page " << page << " id " << id;
      expectReplaySolves(b, r);
    }
  }
}

}  // namespace
}  // namespace levels
