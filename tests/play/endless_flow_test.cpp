// The real executable against the real content server making pages on
// demand: with "level_max" 1201 the game fetches page 60 (committed) once
// the policy is accepted and plays level 1201; meanwhile the server makes
// page 61, which no one has committed; the game fetches it, and a start at
// 1221 plays its first level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/level_pages.h"
#include "flow_script.h"
#include "shared/server_process.h"
#include "solver/solver.h"

namespace {

using namespace play_flow;
namespace fs = std::filesystem;

constexpr float kAcceptX = 540, kAcceptY = 660;  // accept button of the policy dialog

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Script lines that solve the first level of a page by the solver's moves.
std::string solveLines(const std::string& pageText, std::string& problem) {
  const core::Board board = boardOfRecord(core::findRecordInPage(pageText, 1));
  if (board.n == 0) {
    problem = "no first level in the page";
    return "";
  }
  const solver::SolveResult solved = solver::solve(board);
  if (solved.status != solver::SolveStatus::Solved || solved.minMoves == 0) {
    problem = "the first level does not solve";
    return "";
  }
  std::string lines;
  for (const solver::Move& m : solved.moves) lines += moveLines(BoardPlace{}, board.n, m);
  // The ball run and the closing scene.
  return lines + "wait 8\n";
}

TEST(EndlessFlow, PlaysTheLastCommittedPageThenAGeneratedOne) {
  const fs::path dir = fs::path(testing::TempDir()) / ("pw_endless_flow_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string w = (dir / "writable").string();
  const fs::path pages = fs::path(PEBBLEWAY_SOURCE_DIR) / "server" / "pages";
  const fs::path cache = dir / "cache";
  // A long wait for generation: the test must not depend on how busy the
  // machine is.
  test_server::Process server({PEBBLEWAY_SERVER_EXE, "--port", "0", "--pages", pages.string(), "--cache",
                               cache.string(), "--generate-wait", "20"},
                              (dir / "server.log").string());
  ASSERT_TRUE(server.running()) << server.output();
  const int port = server.port();
  std::ostringstream common;
  common << "--headless --size 270x480 --seed 5 --writable " << w
         << " --primary-host 127.0.0.1 --fallback-host 127.0.0.1 --content-port " << port;

  // Level 1201 from page 60 as the server has it. Asking for page 60 set
  // the server making page 61.
  std::string problem;
  const std::string play1201 = solveLines(readAll(pages / "page_60.txt"), problem);
  ASSERT_FALSE(play1201.empty()) << problem;
  std::ofstream(dir / "first.txt") << "wait 2.5\ntap " << kAcceptX << " " << kAcceptY << "\nwait 3\n"
                                   << play1201 << "wait 3\n";
  RunResult first = runGame(common.str() + " --store-set level_max=1201 --script " + (dir / "first.txt").string());
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(readAll(fs::path(w) / "page_60.txt"), readAll(pages / "page_60.txt")) << first.output;
  EXPECT_EQ(storeGet(w, "level_max"), "1202") << first.output;
  EXPECT_FALSE(fs::exists(pages / "page_61.txt"));
  for (int i = 0; i < 1200 && !fs::exists(cache / "page_61.txt"); ++i) usleep(100000);
  ASSERT_TRUE(fs::exists(cache / "page_61.txt")) << readAll(dir / "server.log");
  const std::string page61 = readAll(cache / "page_61.txt");

  // A start at 1221 fetches page 61 from the server (unless the first run
  // already had it), as the game fetches the next page of the one it plays.
  std::ofstream(dir / "fetch.txt") << "wait 4\n";
  RunResult fetch = runGame(common.str() + " --store-set level_max=1221 --script " + (dir / "fetch.txt").string());
  ASSERT_EQ(fetch.status, 0) << fetch.output;
  ASSERT_EQ(readAll(fs::path(w) / "page_61.txt"), page61) << fetch.output;

  // The next start at 1221 opens the generated page's first level and wins it.
  const std::string play1221 = solveLines(page61, problem);
  ASSERT_FALSE(play1221.empty()) << problem;
  std::ofstream(dir / "second.txt") << "wait 3\n" << play1221;
  RunResult second = runGame(common.str() + " --script " + (dir / "second.txt").string());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(storeGet(w, "level_dang_choi"), "1221") << second.output;
  EXPECT_EQ(storeGet(w, "level_max"), "1222") << second.output;
  if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
