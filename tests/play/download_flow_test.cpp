// The real executable against the real content server on loopback: from
// "level_max" 421 on an empty install, page 21 comes down while level 420
// is played, and the next start opens 421 at once and fetches page 22; a
// stored page damaged later is fetched again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow_script.h"

extern char** environ;

namespace {

using namespace play_flow;
namespace fs = std::filesystem;

int freePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

bool accepting(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

class ServerProcess {
 public:
  ServerProcess(int port, const std::string& pages, const std::string& log) {
    std::string p = std::to_string(port);
    std::vector<std::string> args{PEBBLEWAY_SERVER_EXE, "--port", p, "--pages", pages};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    for (int i = 0; i < 500 && pid_ > 0 && !accepting(port); ++i) usleep(10000);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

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
  int port = freePort();
  ASSERT_GT(port, 0);
  ServerProcess server(port, pages.string(), (dir / "server.log").string());
  ASSERT_TRUE(server.running());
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
