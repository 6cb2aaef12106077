// The real executable from an empty writable directory: accept the policy,
// solve levels 1 to 3 by the solver's shortest move lists, wait for each
// ball run and closing scene, press next level. Progress must follow, on a
// window of the design's aspect and on tall, wide and narrow ones, where the
// design area is shown whole at one scale with margins around it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow_script.h"
#include "solver/solver.h"
#include "shared/scratch_cleanup.h"

namespace {

using namespace play_flow;

constexpr float kNextX = 720, kNextY = 697.5f;  // next button of the level-complete dialog
constexpr float kAcceptX = 540, kAcceptY = 660;  // accept button of the policy dialog

using test_scratch::FreshDir;

class PlayFlow : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayFlow, FirstThreeLevelsFromAnEmptyInstall) {
  const std::string size = GetParam();
  const FreshDir fresh("pw_play_flow_" + size);
  const std::string& dir = fresh.path;
  const std::string w = dir + "/writable";
  std::ostringstream script;
  // Splash, then the policy dialog over the empty board.
  script << "wait 2.5\ntree " << dir << "/before.json\n";
  script << "tap " << kAcceptX << " " << kAcceptY << "\nwait 1.5\n";
  BoardPlace place;
  int totalMoves = 0;
  for (int level = 1; level <= 3; ++level) {
    core::Board board = boardOfRecord(packagedRecord(level));
    ASSERT_GT(board.n, 0) << "level " << level;
    solver::SolveResult solved = solver::solve(board);
    ASSERT_EQ(solved.status, solver::SolveStatus::Solved) << "level " << level;
    ASSERT_GT(solved.minMoves, 0) << "level " << level << " starts solved";
    script << "tree " << dir << "/start" << level << ".json\n";
    for (const solver::Move& m : solved.moves) script << moveLines(place, board.n, m);
    totalMoves += solved.minMoves;
    // Break-up, the run, the spiral and the closing scene end in the dialog.
    script << "wait 8\ntree " << dir << "/won" << level << ".json\n";
    script << "tap " << kNextX << " " << kNextY << "\nwait 1.5\n";
  }
  script << "tree " << dir << "/after.json\n";
  std::ofstream(dir + "/script.txt") << script.str();

  RunResult run = runGame("--headless --size " + size + " --seed 7 --writable " + w + " --script " + dir + "/script.txt");
  ASSERT_EQ(run.status, 0) << run.output;

  rapidjson::Document tree;
  // Before the policy is accepted no board is built.
  ASSERT_TRUE(loadTree(dir + "/before.json", tree));
  ASSERT_NE(findNamed(tree, "board"), nullptr);
  EXPECT_EQ(findNamed(tree, "ball"), nullptr);

  int placed[4] = {0, 0, 0, 0};
  for (int level = 1; level <= 3; ++level) {
    ASSERT_TRUE(loadTree(dir + "/start" + std::to_string(level) + ".json", tree)) << level;
    const rapidjson::Value* board = findNamed(tree, "board");
    ASSERT_NE(board, nullptr);
    // The board stands where the drags were aimed.
    const auto& bounds = (*board)["bounds"];
    EXPECT_NEAR(bounds[0].GetDouble(), place.left, 0.5);
    EXPECT_NEAR(bounds[1].GetDouble(), place.bottom, 0.5);
    EXPECT_NEAR(bounds[2].GetDouble(), 980 * place.scale, 0.5);
    ASSERT_NE(findNamed(tree, "ball"), nullptr) << "level " << level << " was not built";
    // The solver's moves finish the route the stars were placed on, so they
    // win every star; these three levels each place three.
    placed[level] = restingStars(*board);
    EXPECT_EQ(placed[level], 3) << "level " << level;

    ASSERT_TRUE(loadTree(dir + "/won" + std::to_string(level) + ".json", tree)) << level;
    const rapidjson::Value* dialog = nullptr;
    std::function<void(const rapidjson::Value&)> find = [&](const rapidjson::Value& n) {
      if (std::string(n["kind"].GetString()) == "DialogWinGame") dialog = &n;
      if (n.HasMember("children")) for (const auto& c : n["children"].GetArray()) find(c);
    };
    find(tree);
    ASSERT_NE(dialog, nullptr) << "no level-complete dialog after level " << level;
    board = findNamed(tree, "board");
    ASSERT_NE(board, nullptr);
    const int stars = collectedStars(*board);
    EXPECT_EQ(stars, placed[level]) << "level " << level;
    EXPECT_EQ(storeGet(w, "level_" + std::to_string(level)), std::to_string(stars)) << "level " << level;
  }
  EXPECT_EQ(storeGet(w, "level_max"), "4");
  EXPECT_EQ(storeGet(w, "key_policy_x"), "1");
  EXPECT_EQ(storeGet(w, "level_dang_choi"), "4");
  std::cout << "solved levels 1-3 in " << totalMoves << " moves at " << size << "\n";
}

// Small frames (the runs read scene trees in design units) of the aspects of
// 1080 x 1920, 1080 x 2400, 1000 x 700 and 400 x 1100.
INSTANTIATE_TEST_SUITE_P(Windows, PlayFlow, ::testing::Values("216x384", "216x480", "300x210", "160x440"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
