// Generated pages past the committed ones: the rising curve, the second
// difficulty measure, the board symmetries that make two levels one, and
// the bars verify holds such pages to.
#include "endless_pages.h"

#include <gtest/gtest.h>

#include <atomic>

#include "board_symmetry.h"
#include "core/level_pages.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "difficulty.h"
#include "level_rng.h"
#include "page_files.h"
#include "scramble.h"
#include "solution_measures.h"
#include "solved_layout.h"
#include "solver/solver.h"
#include "verify.h"

namespace levels {
namespace {

// The fixture below also spells this number out by hand, in the file name page_61.txt, so the two
// have to change together.
constexpr int kFirstGenerated = kLastCommittedPage + 1;

bool anyFailureContains(const VerifyReport& r, const std::string& text) {
  for (const std::string& f : r.failures)
    if (f.find(text) != std::string::npos) return true;
  return false;
}

// Solved layouts that use every kind of tile, double corners taken twice.
std::vector<SolvedLayout> variedLayouts(int count) {
  std::vector<SolvedLayout> out;
  // A seed that yields no layout is skipped, and 500 seeds bound the search, so the result can be
  // shorter than count. The first symmetry test checks the size before it relies on it.
  for (uint32_t seed = 0; static_cast<int>(out.size()) < count && seed < 500; ++seed) {
    LevelRng rng({seed, 77});
    LayoutParams p;
    // Odd seeds give 5 x 5 boards with up to 12 middle cells, even seeds 4 x 4 boards with up to
    // 8, so one call mixes both sizes.
    p.n = seed % 2 ? 5 : 4;
    p.maxMiddles = p.n == 5 ? 12 : 8;
    p.revisitPercent = p.doubleCornerPercent = 60;
    p.conveyorPercent = p.turnablePercent = 30;
    if (auto layout = buildSolvedLayout(p, rng)) out.push_back(*layout);
  }
  return out;
}

// A square has eight symmetries, four turns each with or without a mirror, and s runs through
// them. The tile codes have to turn along with their cells: moving the cells alone would leave the
// openings pointing the wrong way and break the route.
TEST(BoardSymmetry, EveryTurnAndMirrorKeepsASolvedBoardSolved) {
  const std::vector<SolvedLayout> layouts = variedLayouts(60);
  ASSERT_EQ(layouts.size(), 60u);
  for (size_t k = 0; k < layouts.size(); ++k) {
    const core::Board& b = layouts[k].board;
    // Only the size and the cells are filled in. The three empty lists are the route cells, shapes
    // and route codes, so the identity compared below comes from the board alone.
    const core::LevelRecord record{b.n, b.codes, {}, {}, {}};
    for (int s = 0; s < 8; ++s) {
      SCOPED_TRACE(testing::Message() << "layout " << k << " symmetry " << s);
      const std::vector<int> cells = transformCells(b.n, b.codes, s);
      EXPECT_TRUE(core::isSolved(core::Board::fromCodes(b.n, cells)));
      EXPECT_EQ(symmetricIdentity({b.n, cells, {}, {}, {}}), symmetricIdentity(record));
    }
  }
}

// Turning or mirroring a board maps each legal move to a legal move, so the shortest solution
// keeps its length. The plain board is solved once and compared with symmetries 1 to 7.
TEST(BoardSymmetry, ScrambledBoardsKeepTheirMinimalMoves) {
  const std::vector<SolvedLayout> layouts = variedLayouts(16);
  int compared = 0;
  for (size_t k = 0; k < layouts.size(); ++k) {
    LevelRng rng({static_cast<uint32_t>(k)});
    const core::Board start = scramble(layouts[k].board, 30, rng);
    const solver::SolveResult plain = solver::solve(start);
    ASSERT_EQ(plain.status, solver::SolveStatus::Solved);
    if (plain.minMoves == 0) continue;  // the walk came back to a solved board
    ++compared;
    for (int s = 1; s < 8; ++s)
      EXPECT_EQ(solver::solve(core::Board::fromCodes(start.n, transformCells(start.n, start.codes, s))).minMoves,
                plain.minMoves)
          << "layout " << k << " symmetry " << s;
  }
  // Boards that came back solved are skipped above, so this asks for at least 9 of the 16 to have
  // been compared; otherwise the test could pass without checking anything.
  EXPECT_GT(compared, 8);
}

// The counterpart of the checks above: an identity that merged too much, a constant for instance,
// would pass those but shrink this set below the number of layouts.
TEST(BoardSymmetry, OtherBoardsStayApart) {
  const std::vector<SolvedLayout> layouts = variedLayouts(40);
  std::set<std::string> identities;
  for (const SolvedLayout& l : layouts) identities.insert(symmetricIdentity({l.board.n, l.board.codes, {}, {}, {}}));
  EXPECT_EQ(identities.size(), layouts.size());
}

TEST(Difficulty, GeneratedPagesKeepRisingToTheCeiling) {
  // On committed pages both limits of the second measure are 0, while the loop below requires them
  // to be positive on every generated page.
  for (int page = 1; page <= kLastCommittedPage; ++page) {
    EXPECT_EQ(difficultyBand(page, 2).maxOpenings, 0) << page;
    EXPECT_EQ(difficultyBand(page, 2).minTraps, 0) << page;
  }
  int ceiling = 0;
  // Each page is compared with the one before it: the lower bound may stay or rise by one, never
  // fall or jump.
  for (int page = kFirstGenerated; page <= 10000; ++page) {
    const DifficultyBand now = difficultyBand(page, 2), before = difficultyBand(page - 1, 2);
    ASSERT_GE(now.lo, before.lo) << page;
    ASSERT_LE(now.lo, before.lo + 1) << page;
    ASSERT_GT(now.maxOpenings, 0) << page;
    ASSERT_GT(now.minTraps, 0) << page;
    // The first generated page has a committed page before it, whose maxOpenings is 0, so a
    // positive limit would fail the "not above the previous page" check. The comparison therefore
    // starts one page later.
    if (page > kFirstGenerated) {
      ASSERT_LE(now.maxOpenings, before.maxOpenings) << page;
      ASSERT_GE(now.minTraps, before.minTraps) << page;
    }
    // After the loop this holds the lower bound of page 10000, which must lie at least 4 moves
    // above that of the last committed page.
    ceiling = now.lo;
  }
  // About one move every ten pages: ten pages on, the band is one higher.
  EXPECT_EQ(difficultyBand(kFirstGenerated + 19, 2).lo, difficultyBand(kFirstGenerated + 9, 2).lo + 1);
  EXPECT_GT(ceiling, difficultyBand(kLastCommittedPage, 2).lo + 3);
  // The loop has shown that the bound never falls, so equal values at pages 5000 and 10000 mean it
  // is flat all the way between them.
  EXPECT_EQ(difficultyBand(10000, 2).lo, difficultyBand(5000, 2).lo) << "no ceiling";
}

TEST(Difficulty, EveryRoleOnEveryGeneratedPage) {
  for (int page : {kFirstGenerated, 200, 9999}) {
    // The set must come out as exactly these fourteen types: a missing one fails, and so does a
    // negative decoyType from a level without a decoy.
    std::set<int> decoys;
    int twice = 0, turns = 0, fives = 0;
    for (int id = 1; id <= core::kLevelsPerPage; ++id) {
      const LevelRole r = levelRole(page, id);
      decoys.insert(r.decoyType);
      twice += r.doubleCornerTwice;
      turns += r.needsTurn;
      fives += boardSizeFor(page, id) == 5;
    }
    EXPECT_EQ(decoys, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 31})) << page;
    EXPECT_GT(twice, 0);
    EXPECT_GT(turns, 0);
    EXPECT_GE(fives, 15);
  }
  // Levels of committed pages carry none of these demands; a negative decoyType stands for no
  // decoy.
  const LevelRole committed = levelRole(kLastCommittedPage, 4);
  EXPECT_FALSE(committed.doubleCornerTwice || committed.needsTurn || committed.decoyType >= 0);
}

// The openings of a board by their definition: every first move solved to
// the end, counted when what remains is one move shorter.
int openingsByFullSolves(const core::Board& board, int minMoves) {
  int openings = 0;
  for (const solver::Move& m : solver::legalMoves(board)) {
    core::Board next = board;
    solver::applyMove(next, m);
    const solver::SolveResult r = solver::solve(next);
    // One move can bring the finish at most one move nearer. With minMoves 7, a first move counts
    // when 6 remain, and not when 7 or more do.
    openings += r.status == solver::SolveStatus::Solved && r.minMoves == minMoves - 1;
  }
  return openings;
}

// The quick count is held against the slow definition above, on scrambled boards that are solvable
// and not already solved.
TEST(SolutionMeasures, OpeningsAreTheFirstMovesOfShortestSolutions) {
  const std::vector<SolvedLayout> layouts = variedLayouts(16);
  int fewerThanAll = 0, measured = 0;
  for (size_t k = 0; k < layouts.size(); ++k) {
    LevelRng rng({static_cast<uint32_t>(k), 5});
    const core::Board start = scramble(layouts[k].board, 20, rng);
    const solver::SolveResult r = solver::solve(start);
    if (r.status != solver::SolveStatus::Solved || r.minMoves == 0) continue;
    const OpeningCount c = countOpenings(start, r.minMoves, 2000000);
    ASSERT_TRUE(c.known);
    ++measured;
    EXPECT_EQ(c.openings, openingsByFullSolves(start, r.minMoves)) << "layout " << k;
    // A solvable board that is not yet solved has a shortest solution, and that solution's first
    // move is an opening, so 0 would be wrong.
    EXPECT_GE(c.openings, 1);
    EXPECT_EQ(c.firstMoves, static_cast<int>(solver::legalMoves(start).size()));
    fewerThanAll += c.openings < c.firstMoves;
    if (c.openings > 1) {
      // The last argument is a bar at which counting may stop. With a bar of 1 the count ends at
      // 2, the first figure that shows the bar is exceeded, even if the board has 5 openings.
      const OpeningCount early = countOpenings(start, r.minMoves, 2000000, 1);
      EXPECT_EQ(early.openings, 2) << "counting goes on past the bar";
    }
  }
  EXPECT_GT(measured, 10);
  // At least one board must have a first move that is no opening; without it, a count that simply
  // returned all legal moves would pass.
  EXPECT_GT(fewerThanAll, 0);
}

TEST(SolutionMeasures, ABoardWithoutTurnablesNeverNeedsATurn) {
  int asked = 0;
  for (const SolvedLayout& l : variedLayouts(20)) {
    std::vector<int> codes = l.board.codes;
    bool hadTurnable = false;
    // Both turnable codes are replaced, 60 by 12 and 62 by 14, so no tile is left to turn and no
    // solution can contain a turn. hadTurnable only labels a failure.
    for (int& c : codes)
      if (c == 60 || c == 62) {
        c = c == 60 ? 12 : 14;
        hadTurnable = true;
      }
    LevelRng rng({3});
    const core::Board start = scramble(core::Board::fromCodes(l.board.n, codes), 8, rng);
    const solver::SolveResult r = solver::solve(start);
    if (r.status != solver::SolveStatus::Solved || r.minMoves == 0) continue;
    EXPECT_FALSE(everySolutionTurns(start, r.minMoves, 2000000)) << hadTurnable;
    ++asked;
  }
  EXPECT_GT(asked, 10);
}

// One generated page, made once for the whole suite.
class GeneratedPage : public testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite. records_[i] is the text of
  // levels_[i], and both are shared, so tests work on copies. A failed generation shows up in the
  // size checks the tests make before indexing.
  static void SetUpTestSuite() {
    GeneratorOptions options;
    options.seed = 1105;
    options.jobs = 4;
    levels_ = generateEndlessPage(kFirstGenerated, options);
    for (const GeneratedLevel& l : levels_) records_.push_back(l.text);
  }
  static PageFile file(const std::vector<std::string>& records) {
    return {kFirstGenerated, "page_61.txt", core::formatPage(records)};
  }
  static std::vector<GeneratedLevel> levels_;
  static std::vector<std::string> records_;
};
std::vector<GeneratedLevel> GeneratedPage::levels_;
std::vector<std::string> GeneratedPage::records_;

TEST_F(GeneratedPage, SameBytesWhateverTheWorkersAndTheWay) {
  ASSERT_EQ(levels_.size(), 20u);
  GeneratorOptions options;
  options.seed = 1105;
  std::set<std::string> seen;
  // As the command line makes it, on one thread, with earlier content to avoid.
  seen.insert(levelIdentity(levels_[3].record));
  // The set already holds the identity of level 4, yet all twenty records must come out unchanged.
  // Identities passed in must not steer a generated page, unlike the early pages, where seen
  // levels are avoided.
  auto pages = generatePages(kFirstGenerated, kFirstGenerated, options, seen);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].size(), 20u);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(pages[0][i].text, records_[i]) << i;
}

// Served pages are stored by players and cached by servers: a page number
// must keep its bytes across versions, or a wiped cache would hand out other
// levels under a number players already have. The generator leans on the
// solver's state counts (its proof cap), so a solver that counts states
// otherwise can change the pages; when this fails, keep the pinned page.
TEST_F(GeneratedPage, StaysAsServedBefore) {
  std::string pinned;
  ASSERT_TRUE(readWholeFile(std::string(PEBBLEWAY_SOURCE_DIR) + "/tests/levels/pinned/page_61.txt", pinned));
  EXPECT_EQ(core::formatPage(records_), pinned) << "page 61 no longer comes out of the generator as served";
}

TEST_F(GeneratedPage, EveryLevelMeetsItsTargets) {
  ASSERT_EQ(levels_.size(), 20u);
  for (int id = 1; id <= 20; ++id) {
    SCOPED_TRACE(testing::Message() << "id " << id);
    const GeneratedLevel& l = levels_[id - 1];
    const DifficultyBand band = difficultyBand(kFirstGenerated, id);
    const core::Board b = core::Board::fromCodes(l.record.size, l.record.cells);
    const solver::SolveResult r = solver::solve(b);
    ASSERT_EQ(r.status, solver::SolveStatus::Solved);
    EXPECT_EQ(r.minMoves, l.minMoves);
    EXPECT_GE(r.minMoves, band.lo);
    EXPECT_LE(r.minMoves, band.hi);
    // Recounted by full solves, so the figure kept by the generator is checked by another method.
    // The traps are the remaining first moves: 9 legal moves with 3 openings leave 6.
    const int openings = openingsByFullSolves(b, r.minMoves);
    EXPECT_LE(openings, band.maxOpenings);
    EXPECT_GE(static_cast<int>(solver::legalMoves(b).size()) - openings, band.minTraps);
    EXPECT_EQ(openings, l.openings);
    EXPECT_GE(distinctMiddleCells(l.record.route), 3);
    if (levelRole(kFirstGenerated, id).doubleCornerTwice) {
      EXPECT_TRUE(passesACellTwice(l.record.route));
    }
    // The role asks that every shortest solution turns a tile, so whichever one the solver returns
    // must contain a tap.
    if (levelRole(kFirstGenerated, id).needsTurn) {
      bool taps = false;
      for (const solver::Move& m : r.moves) taps = taps || m.kind == solver::Move::Tap;
      EXPECT_TRUE(taps) << "a shortest solution without a turn";
    }
  }
  const VerifyReport report = verifyPages({file(records_)});
  // The streamed message is evaluated only when the expectation fails, so front() is not reached
  // on an empty list.
  EXPECT_TRUE(report.failures.empty()) << report.failures.front();
}

TEST_F(GeneratedPage, VerifyHoldsGeneratedPagesToTheirBars) {
  ASSERT_EQ(levels_.size(), 20u);
  // Each case spoils a good page in one way and names a piece of the failure text that must
  // appear. Other failures may be reported beside it.
  struct Case {
    const char* expect;
    void (*spoil)(std::vector<std::string>& records, const std::vector<GeneratedLevel>& levels);
  };
  const Case cases[] = {
      {"turned or mirrored",
       [](std::vector<std::string>& r, const std::vector<GeneratedLevel>& l) {
         // Level 1 stays in its own slot while its turned board goes into slot 6, so the page
         // holds the same level twice. Only the cells are turned; the route fields keep their old
         // values.
         core::LevelRecord turned = l[0].record;
         turned.cells = transformCells(turned.size, turned.cells, 1);
         r[5] = core::formatLevelRecord(turned);
       }},
      {"no route passes a double corner twice",
       [](std::vector<std::string>& r, const std::vector<GeneratedLevel>& l) {
         // This bar looks at the page as a whole, so every record whose route takes a cell twice
         // is overwritten: with level 1, or with level 2 in the first slot.
         for (size_t i = 0; i < r.size(); ++i)
           if (passesACellTwice(l[i].record.route)) r[i] = l[i == 0 ? 1 : 0].text;
       }},
      {"fewer than three middle cells",
       [](std::vector<std::string>& r, const std::vector<GeneratedLevel>&) {
         // A one-slide board with a two-cell middle: start, two straights, finish.
         r[2] = core::formatLevelRecord({4,
                                         {66, 12, 0, 76, 2, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
                                         {0, 1, 2, 3},
                                         {2, 6, 6, 0},
                                         {66, 12, 12, 76}});
       }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the damage from adding up and leaves the shared records
    // intact.
    std::vector<std::string> records = records_;
    c.spoil(records, levels_);
    EXPECT_TRUE(anyFailureContains(verifyPages({file(records)}), c.expect)) << c.expect;
  }
}

TEST(EndlessPage, CancelledGenerationGivesNothing) {
  // The flag is set before the call, so no level may come back at all, and the reason has to say
  // the run was cancelled. The options hold only a pointer to the flag.
  std::atomic<bool> cancel{true};
  GeneratorOptions options;
  options.cancel = &cancel;
  std::string why;
  EXPECT_TRUE(generateEndlessPage(kFirstGenerated + 3, options, &why).empty());
  EXPECT_NE(why.find("cancelled"), std::string::npos) << why;
}

}  // namespace
}  // namespace levels
