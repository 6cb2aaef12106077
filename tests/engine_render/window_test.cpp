// The desktop window on a real X server (Xvfb): it opens at its default
// size, maps the mouse and keys, stretches the design frame onto a resized
// window and ends cleanly when closed. Skipped where Xvfb is not installed.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shared/xvfb_server.h"

extern char** environ;

namespace {

using test_support::findProgram;

struct ProbeRun {
  int exitCode = -1;
  std::string out;
};

// Runs the probe on `display` with the x11 video driver, at most 60 s.
ProbeRun runProbe(const std::string& display, const std::string& dir) {
  ProbeRun run;
  std::string outFile = dir + "/probe.out";
  std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                  "HOME=" + dir, "XDG_DATA_HOME=" + dir};
  // A sanitizer run's settings (the leak checker's suppressions) carry over.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = WINDOW_PROBE;
  std::vector<std::string> args = {program, dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  std::ifstream in(outFile);
  std::stringstream ss;
  ss << in.rdbuf();
  run.out = ss.str();
  return run;
}

SDL_Surface* load(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  return c;
}

SDL_Color pixel(SDL_Surface* s, int x, int y) {
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(Window, OpensDrawsTakesInputResizesAndClosesCleanly) {
  if (findProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  test_support::XvfbServer server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";

  std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/tmp-render-window";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ProbeRun run = runProbe(server.display(), dir);
  SCOPED_TRACE(run.out);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("window 648 1152 resizable 1"), std::string::npos) << "default size 648 x 1152";
  // The window's centre is the design frame's centre; a quarter in from
  // the top-left is (270, 1440) in design units (origin bottom-left).
  EXPECT_NE(run.out.find("touch 540.0 960.0"), std::string::npos);
  EXPECT_NE(run.out.find("lift 270.0 1440.0"), std::string::npos);
  EXPECT_NE(run.out.find("key 6\nkey 7"), std::string::npos) << "Escape is key 6, Backspace key 7";
  EXPECT_NE(run.out.find("shot1 1"), std::string::npos);
  EXPECT_NE(run.out.find("frame 540 960"), std::string::npos) << "the view follows the resized window";
  EXPECT_NE(run.out.find("shot2 1"), std::string::npos);
  EXPECT_EQ(run.out.find("still running"), std::string::npos) << "closing the window ends the run";
  EXPECT_NE(run.out.find("exit 0"), std::string::npos);

  // Both pictures show the whole design frame stretched onto the window:
  // the red box (440..640 × 860..1060 of 1080 × 1920) lands proportionally.
  struct Shot {
    const char* file;
    int w, h;
  } shots[] = {{"window1.png", 648, 1152}, {"window2.png", 540, 960}};
  for (const Shot& s : shots) {
    SDL_Surface* pic = load(dir + "/" + s.file);
    ASSERT_NE(pic, nullptr) << s.file;
    EXPECT_EQ(pic->w, s.w) << s.file;
    EXPECT_EQ(pic->h, s.h) << s.file;
    SDL_Color centre = pixel(pic, s.w / 2, s.h / 2);
    EXPECT_EQ(centre.r, 250) << s.file;
    EXPECT_EQ(centre.g, 40) << s.file;
    SDL_Color corner = pixel(pic, 3, 3);
    EXPECT_EQ(corner.b, 200) << s.file;
    // Just outside the box's right edge (x = 640 design) the background shows.
    SDL_Color beside = pixel(pic, static_cast<int>(650.0 * s.w / 1080), s.h / 2);
    EXPECT_EQ(beside.b, 200) << s.file;
    SDL_Color inside = pixel(pic, static_cast<int>(630.0 * s.w / 1080), s.h / 2);
    EXPECT_EQ(inside.r, 250) << s.file;
    SDL_FreeSurface(pic);
  }
}

}  // namespace
