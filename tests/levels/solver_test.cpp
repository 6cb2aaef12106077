#include "solver/solver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include <atomic>
#include <deque>
#include <map>
#include <set>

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

// A 5 x 5 board whose changeable cells and tile kinds need more than 64
// bits a state, next to the same puzzle on 4 x 4, whose states fit in 64:
// both key widths must find the same fewest moves as the plain search and
// a move list that replays.
TEST(Solver, AgreesWithAPlainSearchWhateverTheKeyWidth) {
  struct Case {
    const char* name;
    int n;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {"FourByFour", 4, {68, 0, 0, 72, 3, 0, 3, 3, 12, 0, 3, 3, 12, 3, 3, 2}},
      {"FiveByFiveManyKinds", 5, {68, 0, 0, 0, 72, 12, 0, 12, 16, 12, 14, 18, 20, 22, 24,
                                  26, 60, 2, 14, 16, 18, 20, 22, 24, 26}},
  };
  for (const Case& c : cases) {
    // Changeable cells times bits per kind, as the key packs them.
    int changeable = 0, kinds = 1;
    std::set<int> seen = {0};
    for (int code : c.codes) {
      if (code != 0 && !(code < 64 && code % 2 == 0)) continue;
      ++changeable;
      if (seen.insert(code).second) ++kinds;
      if ((code == 60 || code == 62) && seen.insert(122 - code).second) ++kinds;
    }
    int bits = 1;
    while ((1 << bits) < kinds) ++bits;
    EXPECT_EQ(changeable * bits > 64, c.n == 5) << c.name;

    const core::Board b = core::Board::fromCodes(c.n, c.codes);
    const solver::SolveResult r = solver::solve(b);
    ASSERT_EQ(r.status, SolveStatus::Solved) << c.name;
    EXPECT_GE(r.minMoves, 3) << c.name;
    EXPECT_EQ(r.minMoves, referenceMinMoves(b, 8)) << c.name;
    expectReplaySolves(b, r);
  }
}

TEST(Solver, ACancelledSearchStopsAndSaysSo) {
  // Movable tiles of many kinds around two holes; the finish opens off the
  // board, so only a cap or the flag ends the search.
  const core::Board dense = core::Board::fromCodes(
      5, {68, 12, 14, 16, 18, 20, 22, 24, 26, 60, 2, 12, 0, 0, 14, 16, 18, 20, 22, 24, 26, 62, 2, 12, 76});
  std::atomic<bool> cancel{true};
  solver::SolveLimits limits;
  limits.cancel = &cancel;
  const solver::SolveResult stopped = solver::solve(dense, limits);
  EXPECT_EQ(stopped.status, SolveStatus::Cancelled);
  EXPECT_EQ(stopped.minMoves, -1);
  EXPECT_LT(stopped.states, 1000u);
  // A flag left down changes nothing.
  cancel = false;
  limits.maxStates = 5000;
  const solver::SolveResult capped = solver::solve(dense, limits);
  EXPECT_EQ(capped.status, SolveStatus::LimitReached);
  EXPECT_GT(capped.states, 5000u);
}

// A search run in the smallest slices (each stops at the first look at the
// clock) meets the same boards and gives the same answer as one run at
// once: solved on both key widths, stopped at a cap, stopped by a way
// through a known board, and a board it cannot read.
TEST(Solver, ASearchInSlicesAnswersAsOneRunAtOnce) {
  struct Case {
    const char* name;
    core::Board board;
    size_t cap;
  };
  const core::Board dense = core::Board::fromCodes(
      5, {68, 12, 14, 16, 18, 20, 22, 24, 26, 60, 2, 12, 0, 0, 14, 16, 18, 20, 22, 24, 26, 62, 2, 12, 76});
  const std::vector<Case> cases = {
      {"FourByFour", board4({68, 0, 0, 72, 3, 0, 3, 3, 12, 0, 3, 3, 12, 3, 3, 2}), 20000000},
      {"FiveByFiveManyKinds",
       core::Board::fromCodes(5, {68, 0, 0, 0, 72, 12, 0, 12, 16, 12, 14, 18, 20, 22, 24, 26, 60, 2, 14, 16, 18, 20,
                                  22, 24, 26}),
       20000000},
      {"DenseToItsCap", dense, 20000},
      {"Unreadable", core::Board::fromCodes(3, std::vector<int>(9, 0)), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::SolveLimits limits;
    limits.maxStates = c.cap;
    const solver::SolveResult once = solver::solve(c.board, limits);
    // The start's own solution as a known way for the second run.
    std::vector<solver::KnownBoard> known;
    if (once.status == SolveStatus::Solved && once.minMoves > 2) {
      core::Board b = c.board;
      for (int k = 0; k < 2; ++k) ASSERT_TRUE(solver::applyMove(b, once.moves[k]));
      known.push_back({b.codes, once.minMoves - 2});
    }
    for (const auto& ways : {std::vector<solver::KnownBoard>{}, known}) {
      const solver::SolveResult whole = solver::solveToward(c.board, ways, limits);
      solver::SteppedSolve stepped(c.board, ways, limits);
      std::optional<solver::SolveResult> sliced;
      int slices = 0;
      while (!(sliced = stepped.runUntil(std::chrono::steady_clock::now()))) ++slices;
      EXPECT_EQ(sliced->status, whole.status);
      EXPECT_EQ(sliced->minMoves, whole.minMoves);
      EXPECT_EQ(sliced->moves, whole.moves);
      EXPECT_EQ(sliced->states, whole.states);
      EXPECT_EQ(sliced->shortest, whole.shortest);
      if (whole.states > 1000) EXPECT_GT(slices, 10) << "a slice stops after a few boards";
      EXPECT_EQ(stepped.runUntil(std::chrono::steady_clock::now())->moves, whole.moves) << "the answer stays";
    }
  }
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
