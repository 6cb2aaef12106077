// The board editor's solver check: the line the author reads, and the worker
// that finds it while the editor keeps drawing.
#include "editor/solve_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// One slide (6 up to 2) joins start and finish.
const std::vector<int> kOneSlide = {68, 12, 0, 72, 3, 3, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3};
// Movable tiles of many kinds around two holes, and a finish that opens off
// the board: no end to the search short of a cap.
const std::vector<int> kDense = {68, 12, 14, 16, 18, 20, 22, 24, 26, 60, 2,  12, 0,
                                 0,  14, 16, 18, 20, 22, 24, 26, 62, 2,  12, 76};

struct TextCase {
  const char* name;
  int size;
  std::vector<int> cells;
  size_t cap;
  std::string text;
};

const std::vector<TextCase>& textCases() {
  static const std::vector<TextCase> cases = {
      {"OneSlide", 4, kOneSlide, editor::kSolveCheckStates, "Minimal moves: 1"},
      {"Solved", 4, {68, 12, 12, 72, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, editor::kSolveCheckStates, "Minimal moves: 0"},
      {"NothingMoves", 4, {68, 0, 0, 72, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, editor::kSolveCheckStates, "No solution"},
      {"PastTheCap", 5, kDense, 2000, "Too hard to decide"},
      {"NoBoard", 3, std::vector<int>(9, 0), editor::kSolveCheckStates, "No solution (the board can not be read)"},
  };
  return cases;
}

// The answer of a started check, polled as a frame update would; fails
// rather than hangs when none comes.
std::string answerOf(editor::SolveCheck& check) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::optional<std::string> text = check.poll()) return *text;
    std::this_thread::yield();
  }
  ADD_FAILURE() << "no answer from the worker";
  return {};
}

TEST(SolveCheck, SaysMinimalMovesNoSolutionOrTooHard) {
  for (const TextCase& c : textCases())
    EXPECT_EQ(editor::minimalMovesText(c.size, c.cells, c.cap), c.text) << c.name;
}

TEST(SolveCheck, TheWorkerGivesTheSameAnswerOnce) {
  for (const TextCase& c : textCases()) {
    editor::SolveCheck check(c.cap);
    EXPECT_FALSE(check.poll()) << c.name;
    check.start(c.size, c.cells);
    EXPECT_TRUE(check.busy()) << c.name;
    EXPECT_EQ(answerOf(check), c.text) << c.name;
    EXPECT_FALSE(check.busy()) << c.name;
    EXPECT_FALSE(check.poll()) << c.name;
  }
}

// A save while the last check still runs: only the newer board is answered.
TEST(SolveCheck, ANewerStartCancelsTheRunningCheck) {
  editor::SolveCheck check(solver::SolveLimits{}.maxStates);
  check.start(5, kDense);
  check.start(4, kOneSlide);
  EXPECT_EQ(answerOf(check), "Minimal moves: 1");
  EXPECT_FALSE(check.poll());
}

// Leaving the screen: the search stops, and its answer never comes.
TEST(SolveCheck, CancelStopsTheSearchAndDropsItsAnswer) {
  editor::SolveCheck check(solver::SolveLimits{}.maxStates);
  check.start(5, kDense);
  check.cancel();
  EXPECT_FALSE(check.busy());
  EXPECT_FALSE(check.poll());
  // The worker is free for the next check.
  check.start(4, kOneSlide);
  EXPECT_EQ(answerOf(check), "Minimal moves: 1");
}

}  // namespace
