// The real executable against the real content server on loopback: from
// "level_max" 421 on an empty install, page 21 comes down while level 420
// is played, and the next start opens 421 at once and fetches page 22; a
// stored page damaged later is fetched again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow_script.h"
#include "shared/server_process.h"

namespace {

using namespace play_flow;
namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DownloadFlow, PagesPast420ArriveFromTheContentServer) {
  fs::path dir = fs::path(testing::TempDir()) / ("pw_download_flow_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string w = (dir / "writable").string();
  const fs::path pages = fs::path(PEBBLEWAY_SOURCE_DIR) / "server" / "pages";
  test_server::Process server({PEBBLEWAY_SERVER_EXE, "--port", "0", "--pages", pages.string()},
                              (dir / "server.log").string());
  ASSERT_TRUE(server.running()) << server.output();
  const int port = server.port();
  std::ofstream(dir / "script.txt") << "wait 4\n";
  std::ostringstream common;
  common << "--headless --size 270x480 --writable " << w << " --primary-host 127.0.0.1 --fallback-host 127.0.0.1"
         << " --content-port " << port << " --script " << (dir / "script.txt").string();

  // First start: page 21 is missing, so the game opens 420 and fetches it quietly.
  RunResult first = runGame(common.str() + " --store-set level_max=421 --store-set key_policy_x=true");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(storeGet(w, "level_dang_choi"), "420");
  ASSERT_TRUE(fs::exists(fs::path(w) / "page_21.txt")) << first.output;
  EXPECT_EQ(readAll(fs::path(w) / "page_21.txt"), readAll(pages / "page_21.txt"));
  EXPECT_FALSE(fs::exists(fs::path(w) / "page_22.txt"));

  // Second start: 421 opens at once and page 22 follows.
  RunResult second = runGame(common.str());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(storeGet(w, "level_dang_choi"), "421");
  ASSERT_TRUE(fs::exists(fs::path(w) / "page_22.txt")) << second.output;
  EXPECT_EQ(readAll(fs::path(w) / "page_22.txt"), readAll(pages / "page_22.txt"));

  // Third start with page 21 cut short on disk: it counts as missing, so 420
  // opens as on the first start, and page 21 is set aside and fetched again.
  const std::string page21 = readAll(pages / "page_21.txt");
  std::ofstream(fs::path(w) / "page_21.txt", std::ios::trunc) << page21.substr(0, page21.size() / 2);
  RunResult third = runGame(common.str());
  ASSERT_EQ(third.status, 0) << third.output;
  EXPECT_EQ(readAll(fs::path(w) / "page_21.txt"), page21) << third.output;
  EXPECT_EQ(readAll(fs::path(w) / "page_21.txt.broken-1"), page21.substr(0, page21.size() / 2));
  EXPECT_EQ(storeGet(w, "level_dang_choi"), "420");
  fs::remove_all(dir);
}

}  // namespace
