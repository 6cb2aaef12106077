#include "core/star_picks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace core {
namespace {

int countOf(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

TEST(StarPicks, CandidatesDropTheStartCode) {
  EXPECT_EQ(starCandidates({68, 12, 12, 72}), (std::vector<int>{12, 12, 72}));
  EXPECT_TRUE(starCandidates({}).empty());
}

// Three different candidates: the picks are the three draws of uniform
// integers over the closed ranges [0, 2], [0, 1], [0, 0] on the engine.
TEST(StarPicks, DrawsFromTheSharedEngineInOrder) {
  for (uint32_t seed : {1u, 42u, 2024u, 77777u}) {
    std::mt19937 engine(seed), replay(seed);
    std::vector<int> pool = {20, 22, 72};
    std::vector<int> expected;
    while (!pool.empty()) {
      std::uniform_int_distribution<int> d(0, static_cast<int>(pool.size()) - 1);
      int k = d(replay);
      expected.push_back(pool[k]);
      pool.erase(pool.begin() + k);
    }
    EXPECT_EQ(pickStars({20, 22, 72}, engine), expected) << seed;
    EXPECT_EQ(engine(), replay()) << "the engine advanced by the same draws, seed " << seed;
  }
}

// 68,12,12,72: the duplicate 12 is redrawn only while candidates remain, so
// with three candidates all of them are always picked.
TEST(StarPicks, DuplicateKeptWhenNoCandidateRemains) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    std::mt19937 engine(seed);
    std::vector<int> picks = pickStars(starCandidates({68, 12, 12, 72}), engine);
    ASSERT_EQ(picks.size(), 3u) << seed;
    EXPECT_EQ(countOf(picks, 12), 2) << seed;
    EXPECT_EQ(countOf(picks, 72), 1) << seed;
    std::vector<bool> stars = placeStars({68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, picks);
    EXPECT_EQ(stars[1] && stars[2] && stars[3] && !stars[0], true) << seed;
  }
}

// With a spare candidate a duplicate pick is replaced by a fresh draw.
TEST(StarPicks, DuplicateRedrawnWhileCandidatesRemain) {
  bool sawDuplicateDrawn = false;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 engine(seed), probe(seed);
    // Would the first three plain draws hold both 12s?
    std::vector<int> pool = {12, 12, 20, 22}, firstThree;
    for (int t = 0; t < 3; ++t) {
      std::uniform_int_distribution<int> d(0, static_cast<int>(pool.size()) - 1);
      int k = d(probe);
      firstThree.push_back(pool[k]);
      pool.erase(pool.begin() + k);
    }
    if (countOf(firstThree, 12) == 2) sawDuplicateDrawn = true;
    std::vector<int> picks = pickStars({12, 12, 20, 22}, engine);
    ASSERT_EQ(picks.size(), 3u) << seed;
    EXPECT_EQ(countOf(picks, 12), 1) << seed;
    EXPECT_EQ(countOf(picks, 20) + countOf(picks, 22), 2) << seed;
  }
  EXPECT_TRUE(sawDuplicateDrawn) << "the seeds never exercised the redraw";
}

// 64,60,20,22: drawing 60 adds 62, so a turnable straight standing as 31
// (code 62) can still take the star.
TEST(StarPicks, TurnableStraightEitherWay) {
  for (uint32_t seed = 0; seed < 50; ++seed) {
    std::mt19937 engine(seed);
    std::vector<int> picks = pickStars(starCandidates({64, 60, 20, 22}), engine);
    ASSERT_EQ(picks.size(), 4u) << seed;
    EXPECT_EQ(picks[3], 62) << seed;
    std::vector<bool> stars = placeStars({64, 62, 20, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 72}, picks);
    EXPECT_TRUE(stars[1] && stars[2] && stars[3]) << seed;
    EXPECT_FALSE(stars[0] || stars[15]) << seed;
  }
  // Picks added for a turnable straight are looked at too while i < 3.
  std::mt19937 engine(5);
  EXPECT_EQ(pickStars({62}, engine), (std::vector<int>{62, 60, 62, 60}));
}

TEST(StarPlacement, AtMostThreeFirstInRowMajorOrder) {
  // Five picks, four matching tiles: the first three get the stars.
  std::vector<int> codes = {12, 0, 12, 20, 0, 20, 0, 0, 0};
  std::vector<bool> stars = placeStars(codes, {12, 12, 20, 20, 20});
  EXPECT_EQ(stars, (std::vector<bool>{true, false, true, true, false, false, false, false, false}));
  // One pick of a code two tiles share: only the first gets it.
  stars = placeStars({0, 14, 14, 0}, {14});
  EXPECT_EQ(stars, (std::vector<bool>{false, true, false, false}));
  // Fewer than three picks place fewer stars; empty cells take none.
  stars = placeStars({0, 0, 16}, {0, 16});
  EXPECT_EQ(stars, (std::vector<bool>{false, false, true}));
}

// Stars placed by tile: only tiles the route passes take them, whatever
// other tile shares the code.
TEST(StarsOnRoute, OnlyRouteTilesOfThePickedCodeTakeStars) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    std::vector<int> routeTiles;
    std::vector<int> picks;
    std::vector<int> starred;  // the cells that must carry a star, sorted
  };
  const std::vector<Case> cases = {
      {"a look-alike off the route is passed over", {12, 12, 0, 18, 76}, {1, 3, 4}, {12}, {1}},
      {"the finish takes its star", {12, 0, 18, 0, 76}, {2, 4}, {76, 18}, {2, 4}},
      {"a turnable straight takes a star facing either way", {60, 0, 12}, {0, 2}, {62, 12}, {0, 2}},
      {"a pick the route does not carry goes on another route tile", {14, 12, 18}, {1, 2}, {14, 12}, {1, 2}},
      {"a second pick of a code the route has once places nothing", {12, 18, 12}, {0, 1}, {12, 12}, {0}},
      {"two picks of one code need two tiles", {12, 18, 12}, {0, 1}, {12, 12, 18}, {0, 1}},
      {"three at most", {12, 14, 16, 18}, {0, 1, 2, 3}, {12, 14, 16, 18}, {0, 1, 2}},
      {"route cells outside the board or empty are ignored", {0, 12}, {-1, 0, 7, 1}, {0, 12}, {1}},
  };
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 7u, 99u}) {
      std::mt19937 rng(seed);
      std::vector<bool> stars = placeStarsOnRoute(c.codes, c.routeTiles, c.picks, rng);
      ASSERT_EQ(stars.size(), c.codes.size()) << c.what;
      std::vector<int> starred;
      for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) starred.push_back(static_cast<int>(i));
      EXPECT_EQ(starred, c.starred) << c.what << ", seed " << seed;
    }
  }
}

// Two route tiles fit one pick: the draw picks either, so a replay re-rolls.
TEST(StarsOnRoute, TheTileIsDrawnAmongTheRouteTilesThatFit) {
  const std::vector<int> codes = {12, 0, 12, 12};
  int first = 0, second = 0;
  for (uint32_t seed = 0; seed < 100; ++seed) {
    std::mt19937 rng(seed);
    std::vector<bool> stars = placeStarsOnRoute(codes, {2, 0}, {12}, rng);
    EXPECT_FALSE(stars[3]) << "cell 3 is off the route, seed " << seed;
    first += stars[0];
    second += stars[2];
    EXPECT_EQ(stars[0] + stars[2], 1) << seed;
  }
  EXPECT_GT(first, 10);
  EXPECT_GT(second, 10);
}

}  // namespace
}  // namespace core
