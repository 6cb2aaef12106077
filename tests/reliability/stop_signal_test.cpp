// SIGTERM (and SIGINT, SIGHUP) ends the game promptly whatever it is doing: between frames of a
// script, in a window (under Xvfb, where installed), or with a frame stuck
// in a blocking write. The store it leaves is
// intact and holds what was set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game_process.h"
#include "shared/xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using reliability::GameRun;

const std::string kAssets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";

// The main thread is blocked writing into a pipe. Where the kernel does not
// say (no wait-channel names), a second of waiting stands in for it.
bool stuckInPipeWrite(pid_t pid) {
  const std::string wchan = reliability::readFile("/proc/" + std::to_string(pid) + "/wchan");
  return wchan.find("pipe_write") != std::string::npos;
}

bool wchanNamesKnown(pid_t pid) {
  const std::string wchan = reliability::readFile("/proc/" + std::to_string(pid) + "/wchan");
  return !wchan.empty() && wchan != "0";
}

// Waits until `ready` holds or `seconds` pass.
bool waitFor(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ready();
}

TEST(StopSignal, EndsTheGamePromptlyInEveryStateAndLeavesTheStoreIntact) {
  enum class State { Running, Window, StuckFrame, StuckFrameSignalledTwice };
  struct Case {
    const char* what;
    State state;
    const char* message;  // what the log must say, "" for nothing
    int signal = SIGTERM;
  } cases[] = {
      {"script running", State::Running, ""},
      {"script running, interrupted", State::Running, "", SIGINT},
      // A closed terminal or a logged-out session.
      {"script running, hung up", State::Running, "", SIGHUP},
      {"window on an X server", State::Window, ""},
      {"window on an X server, hung up", State::Window, "", SIGHUP},
      {"frame stuck in a blocking write", State::StuckFrame, "did not come round"},
      {"stuck frame, second signal", State::StuckFrameSignalledTwice, "asked again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::XvfbServer x;
    if (c.state == State::Window && !x.start("800x1000x24")) {
      std::printf("skipping %s: no Xvfb\n", c.what);
      continue;
    }
    const std::string dir = reliability::freshDir("stop-" + std::to_string(int(c.state)));
    reliability::writeFile(dir + "/long.txt", "wait 600\n");
    // The first presented frame writes a byte to this pipe: a reader sees the
    // loop running; a pipe filled beforehand blocks that frame for good.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const bool stuck = c.state == State::StuckFrame || c.state == State::StuckFrameSignalledTwice;
    if (stuck) {
      fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
      const std::string chunk(4096, 'x');
      while (write(pipeFds[1], chunk.data(), chunk.size()) > 0) {
      }
      fcntl(pipeFds[1], F_SETFL, 0);  // the game's write must block, not fail
    }
    std::vector<std::string> args{"--assets", kAssets, "--writable", dir + "/data", "--store-set", "level_max=30"};
    std::vector<std::string> env{"ENG_FIRST_FRAME_FD=" + std::to_string(pipeFds[1])};
    if (c.state == State::Window) {
      env.insert(env.end(), {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11"});
    } else {
      args.insert(args.end(), {"--headless", "--script", dir + "/long.txt"});
    }
    const pid_t pid = reliability::startGame(args, dir + "/output.txt", env);
    close(pipeFds[1]);
    if (!stuck) {
      char byte = 0;
      ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "no first frame";
    } else if (!waitFor([&] { return stuckInPipeWrite(pid); }, 60)) {
      if (wchanNamesKnown(pid)) FAIL() << "the game never got stuck in its frame";
    }
    kill(pid, c.signal);
    if (c.state == State::StuckFrameSignalledTwice) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      kill(pid, c.signal);
    }
    // Generous: the grace is two seconds.
    GameRun run = reliability::waitGame(pid, dir + "/output.txt", 20);
    close(pipeFds[0]);
    EXPECT_TRUE(run.exited) << "still running after 20 s\n" << run.output;
    EXPECT_EQ(run.status, 128 + c.signal) << run.output;
    if (*c.message) EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;

    GameRun get = reliability::runGame({"--writable", dir + "/data", "--store-get", "level_max"}, dir, 60);
    EXPECT_TRUE(get.exited && get.status == 0) << get.output;
    EXPECT_NE(get.output.find("30\n"), std::string::npos) << get.output;
    EXPECT_EQ(get.output.find("damaged"), std::string::npos) << get.output;
  }
}

}  // namespace
