/*
 * Feeds semicolon-separated level records to setupLevel and checks what it builds. A good record
 * gives a board with its star picks, hint route and scale, while a bad one gives a false result
 * and a log line. The last test reads the packaged levels from disk through a PageReader, so the
 * shipped data takes the same path as the hand-written records.
 */
#include "core/level_setup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "core/route_walk.h"

namespace core {
namespace {

TEST(LevelSetup, ExampleRecord) {
  std::mt19937 rng(3);
  auto s = setupLevel(";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72", rng);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->board.startIndex, 0);
  EXPECT_EQ(s->board.startSide, 2);
  EXPECT_EQ(s->board.finishIndex, 3);
  EXPECT_EQ(s->board.finishSide, 0);
  std::vector<int> picks = s->starPicks;
  // The draw order depends on the engine, so the picks are compared sorted. The start's 68 is not
  // a candidate, which leaves 12, 12 and 72.
  std::sort(picks.begin(), picks.end());
  EXPECT_EQ(picks, (std::vector<int>{12, 12, 72}));
  EXPECT_EQ(s->hintRoute, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(s->hintShapes, (std::vector<int>{2, 5, 5, 0}));
  EXPECT_FLOAT_EQ(s->scale, 1.0f);
  EXPECT_FLOAT_EQ(s->halfCell, 122.5f);
  EXPECT_TRUE(isSolved(s->board));
}

TEST(LevelSetup, UnplayableRecordsBuildNothing) {
  std::vector<std::string> log;
  setLogSink([&](const std::string& l) { log.push_back(l); });
  std::mt19937 rng(3);
  EXPECT_FALSE(setupLevel("", rng));
  EXPECT_FALSE(setupLevel(";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0", rng));
  // The sink holds log by reference, so it is removed before log goes out of scope.
  setLogSink(nullptr);
  EXPECT_EQ(log.size(), 2u);
}

// The shipped levels all build, unsolved, each with three star picks at
// least (a turnable straight adds its other facing).
TEST(LevelSetup, EveryPackagedLevelBuildsWithThreeStarPicks) {
  PageReader reader = [](const PageLocation& loc) {
    std::string text;
    std::FILE* f = std::fopen((std::string(PEBBLEWAY_SOURCE_DIR) + "/assets/" + loc.path).c_str(), "rb");
    if (!f) return text;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    return text;
  };
  std::mt19937 rng(2024);
  for (int level = 1; level <= kPackagedLevels; ++level) {
    std::string record = getDataFromLevel(level, reader);
    auto s = setupLevel(record, rng);
    ASSERT_TRUE(s) << level;
    EXPECT_GE(s->starPicks.size(), 3u) << level;
    EXPECT_FALSE(isSolved(s->board)) << level;
  }
}

}  // namespace
}  // namespace core
