// The next-move hint from boards the player can reach: following it ends in
// the fewest moves from wherever it was first asked, with a search at every
// step or from the boards kept of earlier answers; and every board a walk
// of legal moves reaches can be walked back, so it can still be finished.
#include "solver/next_move.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/level_pages.h"
#include "core/level_record.h"
#include "core/play_state.h"
#include "core/route_walk.h"
#include "difficulty.h"
#include "endless_pages.h"
#include "page_files.h"

namespace levels {
namespace {

struct Level {
  std::string name;
  core::Board board;
};

core::Board boardOf(const std::string& record) {
  auto r = core::parseLevelRecord(record, nullptr, true);
  return r ? core::Board::fromCodes(r->size, r->cells) : core::Board{};
}

// Packaged and committed levels from easy to the hardest page's, 4 x 4 and
// 5 x 5, and one level of the first page the server generates.
const std::vector<Level>& levelsToPlay() {
  static const std::vector<Level> levels = [] {
    std::vector<Level> out;
    const std::pair<const char*, std::vector<int>> pages[] = {
        {"assets/particle", {0, 5, 12, 20}},
        {"server/pages", {40, 60}},
    };
    for (const auto& [dir, numbers] : pages) {
      for (int page : numbers) {
        std::string text;
        const std::string path =
            std::string(PEBBLEWAY_SOURCE_DIR) + "/" + dir + "/page_" + std::to_string(page) + ".txt";
        if (!readWholeFile(path, text)) continue;
        std::vector<core::PageEntry> entries;
        if (!core::readPageEntries(text, entries, nullptr, true)) continue;
        // The first level and the last: the page's easy end and its hard end.
        for (const core::PageEntry* e : {&entries.front(), &entries.back()})
          out.push_back({"page " + std::to_string(page) + " level " + std::to_string(e->id), boardOf(e->data)});
      }
    }
    GeneratorOptions options;
    options.seed = 1105;
    if (auto generated = generateEndlessLevel(kLastCommittedPage + 1, 20, 0, options))
      out.push_back({"generated page level 20", boardOf(generated->text)});
    return out;
  }();
  return levels;
}

// The board after `steps` random legal moves from the level's start.
core::Board scrambled(const core::Board& start, int steps, uint32_t seed) {
  std::mt19937 rng(seed);
  core::Board b = start;
  for (int i = 0; i < steps; ++i) {
    const std::vector<solver::Move> moves = solver::legalMoves(b);
    if (moves.empty()) break;
    const solver::Move m = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)];
    EXPECT_TRUE(solver::applyMove(b, m));
  }
  return b;
}

struct Scramble {
  int steps;
  uint32_t seed;
};
constexpr Scramble kScrambles[] = {{0, 1}, {3, 2}, {12, 3}, {40, 4}};

TEST(NextMove, TheLevelsAreAtHand) { EXPECT_EQ(levelsToPlay().size(), 13u); }

TEST(NextMove, FollowingTheHintsFromAScrambledBoardTakesTheFewestMoves) {
  for (const Level& level : levelsToPlay()) {
    for (const Scramble& s : kScrambles) {
      SCOPED_TRACE(level.name + ", " + std::to_string(s.steps) + " random moves");
      core::Board b = scrambled(level.board, s.steps, s.seed);
      const solver::SolveResult fewest = solver::solve(b);
      ASSERT_EQ(fewest.status, solver::SolveStatus::Solved);
      int made = 0;
      for (solver::NextMove next = solver::nextMove(b); !core::checkFinishGame(b).solved; next = solver::nextMove(b)) {
        ASSERT_EQ(next.status, solver::SolveStatus::Solved);
        ASSERT_EQ(next.movesLeft, fewest.minMoves - made) << "every hint brings the finish one move nearer";
        ASSERT_TRUE(solver::applyMove(b, next.move)) << solver::describeMove(next.move);
        ASSERT_LE(++made, fewest.minMoves);
      }
      EXPECT_EQ(made, fewest.minMoves);
    }
  }
}

// After the first answer the player who follows the hints is answered from
// the kept boards alone; one who strays is searched for again.
TEST(NextMove, TheKeptBoardsAnswerAsTheSearchWould) {
  for (const Level& level : levelsToPlay()) {
    SCOPED_TRACE(level.name);
    solver::NextMoveCache cache;
    core::Board b = scrambled(level.board, 12, 7);
    EXPECT_FALSE(cache.find(b).has_value());
    const solver::SolveResult first = solver::solve(b);
    ASSERT_EQ(first.status, solver::SolveStatus::Solved);
    cache.keep(b, first.moves);
    EXPECT_EQ(cache.size(), first.moves.size() + 1);
    int made = 0;
    while (!core::checkFinishGame(b).solved) {
      const std::optional<solver::NextMove> kept = cache.find(b);
      ASSERT_TRUE(kept.has_value()) << "a board the first answer passes";
      EXPECT_EQ(kept->movesLeft, solver::nextMove(b).movesLeft);
      ASSERT_TRUE(solver::applyMove(b, kept->move));
      ++made;
    }
    EXPECT_EQ(made, first.minMoves);
    ASSERT_TRUE(cache.find(b).has_value());
    EXPECT_EQ(cache.find(b)->movesLeft, 0);
  }
}

TEST(NextMove, AListThatDoesNotFinishIsNotKept) {
  const core::Board b = levelsToPlay().front().board;
  const solver::SolveResult solved = solver::solve(b);
  ASSERT_EQ(solved.status, solver::SolveStatus::Solved);
  ASSERT_FALSE(solved.moves.empty());
  const std::vector<std::vector<solver::Move>> wrong = {
      {},                                                            // stops at the start
      {solved.moves.begin(), solved.moves.end() - 1},                // one move short
      {solver::Move{solver::Move::Slide, 0, 0}},                     // a move the board refuses
  };
  for (const auto& list : wrong) {
    solver::NextMoveCache cache;
    cache.keep(b, list);
    EXPECT_EQ(cache.size(), 0u) << list.size() << " moves";
  }
}

TEST(NextMove, ABoardWithNoWayThroughSaysSo) {
  const core::Board shut = core::Board::fromCodes(4, {68, 3, 0, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const solver::NextMove next = solver::nextMove(shut);
  EXPECT_EQ(next.status, solver::SolveStatus::Unsolvable);
  EXPECT_EQ(next.movesLeft, -1);
  solver::SolveLimits tight;
  tight.maxStates = 1;
  EXPECT_EQ(solver::nextMove(levelsToPlay().back().board, tight).status, solver::SolveStatus::LimitReached);
}

// The level's solution and the player's walk from its start are known ways
// to the finish. A search capped far below what the board needs still
// answers with a move on such a way, claims no fewest, and following those
// answers (kept, then looked up) finishes in the moves it gave; with room
// enough the same search proves the fewest as solve() does.
struct KnownWay {
  int steps;
  uint32_t seed;
  size_t cap;
};
TEST(NextMove, ACappedSearchAnswersByAKnownWayAndFollowingItFinishes) {
  const KnownWay ways[] = {{12, 11, 1}, {40, 12, 200}, {40, 13, 3000}};
  int unproven = 0;
  for (const Level& level : levelsToPlay()) {
    for (const KnownWay& way : ways) {
      SCOPED_TRACE(level.name + ", " + std::to_string(way.steps) + " random moves, cap " + std::to_string(way.cap));
      const solver::SolveResult start = solver::solve(level.board);
      ASSERT_EQ(start.status, solver::SolveStatus::Solved);
      solver::NextMoveCache cache;
      cache.keep(level.board, start.moves);
      core::Board b = level.board;
      cache.boardMade(b);
      std::mt19937 rng(way.seed);
      for (int i = 0; i < way.steps; ++i) {
        const std::vector<solver::Move> moves = solver::legalMoves(b);
        ASSERT_TRUE(solver::applyMove(b, moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)]));
        cache.boardMade(b);
      }
      // The walk came back onto the solution, or finished.
      if (cache.find(b) || core::checkFinishGame(b).solved) continue;
      const solver::SolveResult fewest = solver::solve(b);
      ASSERT_EQ(fewest.status, solver::SolveStatus::Solved);
      solver::SolveLimits capped;
      capped.maxStates = way.cap;
      const solver::SolveResult known = solver::solveToward(b, cache.known(), capped);
      ASSERT_EQ(known.status, solver::SolveStatus::Solved);
      ASSERT_FALSE(known.moves.empty());
      EXPECT_LE(known.minMoves, start.minMoves + way.steps) << "no longer than back along the walk";
      if (known.shortest) EXPECT_EQ(known.minMoves, fewest.minMoves);
      else EXPECT_GE(known.minMoves, fewest.minMoves);
      unproven += known.shortest ? 0 : 1;
      cache.keepAnswer(b, known);
      int made = 0;
      for (std::optional<solver::NextMove> next = cache.find(b); !core::checkFinishGame(b).solved; next = cache.find(b)) {
        ASSERT_TRUE(next.has_value()) << "every board of the way is kept, " << made << " moves in";
        ASSERT_EQ(next->movesLeft, known.minMoves - made);
        ASSERT_TRUE(solver::applyMove(b, next->move)) << solver::describeMove(next->move);
        ASSERT_LE(++made, known.minMoves);
      }
      EXPECT_EQ(made, known.minMoves);
      // Room enough: the fewest, proven, whatever ways are known.
      const solver::SolveResult roomy = solver::solveToward(scrambled(level.board, 0, 0), cache.known());
      EXPECT_TRUE(roomy.shortest);
      EXPECT_EQ(roomy.minMoves, start.minMoves);
    }
  }
  EXPECT_GT(unproven, 0) << "the caps are meant to stop some searches short";
}

TEST(NextMove, WithoutKnownBoardsTheSearchIsSolveItself) {
  for (const Level& level : levelsToPlay()) {
    SCOPED_TRACE(level.name);
    const core::Board b = scrambled(level.board, 12, 21);
    const solver::SolveResult plain = solver::solve(b), toward = solver::solveToward(b, {});
    EXPECT_EQ(toward.status, plain.status);
    EXPECT_EQ(toward.moves, plain.moves);
    EXPECT_EQ(toward.states, plain.states);
    EXPECT_TRUE(toward.shortest);
    EXPECT_EQ(toward.viaKnown, -1);
  }
}

// Every move of a long random walk on the play state, slide or turn, is
// taken back by its reverse to the board exactly, tile identities and stars
// included; so the start, which solves, stays within reach of every board
// the player can make, and the solver finds each end of a walk solvable.
TEST(NextMove, EveryMoveOfARandomWalkCanBeTakenBack) {
  for (const Level& level : levelsToPlay()) {
    SCOPED_TRACE(level.name);
    std::vector<bool> stars(level.board.codes.size());
    for (size_t i = 0; i < stars.size(); i += 3) stars[i] = true;
    core::PlayState state = core::PlayState::fromBoard(level.board, stars);
    std::mt19937 rng(static_cast<uint32_t>(level.board.codes.size() * 31 + level.name.size()));
    for (int step = 0; step < 300; ++step) {
      const std::vector<solver::Move> legal = solver::legalMoves(state.board());
      ASSERT_FALSE(legal.empty());
      const core::Move m = solver::playMoveOf(state, legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)]);
      const core::PlayState before = state;
      ASSERT_TRUE(state.apply(m)) << step;
      const core::PlayState after = state;
      ASSERT_TRUE(state.apply(m.reversed())) << "step " << step << ": the reverse is legal on the board it made";
      for (int c = 0; c < state.cellCount(); ++c) {
        ASSERT_EQ(state.tileAt(c).id, before.tileAt(c).id) << step;
        ASSERT_EQ(state.tileAt(c).code, before.tileAt(c).code) << step;
        ASSERT_EQ(state.tileAt(c).star, before.tileAt(c).star) << step;
      }
      state = after;
    }
    EXPECT_EQ(solver::nextMove(state.board()).status, solver::SolveStatus::Solved);
  }
}

}  // namespace
}  // namespace levels
