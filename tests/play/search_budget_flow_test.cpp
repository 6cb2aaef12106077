// The real executable on a downloaded page whose first level has no route
// and so many boards within reach that no search could meet them all: the
// page passes the page checks, so the game plays it, and the stars' search
// must stop at the game's search budget and say so, not take what memory it
// can. The figure is the kernel's high-water mark of the game's process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow_script.h"

namespace {

using namespace play_flow;
namespace fs = std::filesystem;

// Far below what the search takes unbounded (over 500 MB), above the game's
// own needs plus the budget.
constexpr long kMostResidentKb = 150 * 1024;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SearchBudgetFlow, ALevelNoSearchCanFinishGetsNoStarsAndStaysWithinTheBudget) {
  const fs::path dir = fs::path(testing::TempDir()) / ("pw_search_budget_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "writable");
  const std::string w = (dir / "writable").string();
  // Page 21 as the server has it, its first level replaced.
  std::string page = readAll(fs::path(PEBBLEWAY_SOURCE_DIR) / "server" / "pages" / "page_21.txt");
  const size_t first = page.find("{\"id\":1,\"data\":\"");
  ASSERT_NE(first, std::string::npos);
  const size_t from = first + 16, to = page.find('"', from);
  page.replace(from, to - from, ";5;68,4,6,8,10,12,14,16,18,20,22,24,26,60,62,0,0,2,4,3,6,8,10,3,72;0,1;2,0;68,72");
  std::ofstream(fs::path(w) / "page_21.txt", std::ios::binary) << page;

  // The first touch of the board waits for the stars' search.
  float x = 0, y = 0;
  cellCentre(BoardPlace{}, 5, 15, x, y);
  std::ofstream(dir / "script.txt") << "wait 3\ntap " << x << " " << y << "\nwait 1\n";
  RunResult run = runGame("--headless --size 270x480 --writable " + w +
                          " --store-set level_max=421 --store-set key_policy_x=true"
                          " --primary-host 127.0.0.1 --fallback-host 127.0.0.1 --content-port 9"
                          " --script " +
                          (dir / "script.txt").string());
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("stars: the search stopped at its budget"), std::string::npos) << run.output;
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer's shadow and quarantine make a sanitized game's
  // resident size no measure of the game's own.
  EXPECT_LT(children.ru_maxrss, kMostResidentKb) << run.output;
#endif
  // The page was played as stored, not set aside.
  EXPECT_EQ(readAll(fs::path(w) / "page_21.txt"), page);
  fs::remove_all(dir);
}

}  // namespace
