// The menu entry and the icons it names: the entry starts the installed
// program by the icon name the art tool paints, and every icon-theme folder
// holds a picture of the size its name gives, round-cornered and see-through
// at the corners like the browser build's "any" icon.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "image_io.h"
#include "shared/temp_dir.h"
#include "shared/xvfb_server.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> entryKeys(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos && line[0] != '#') keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

TEST(DesktopEntry, StartsTheGameByTheIconThePainterMakes) {
  auto keys = entryKeys(PEBBLEWAY_SOURCE_DIR "/apps/pebbleway/io.pebbleway.Pebbleway.desktop");
  EXPECT_EQ(keys["Exec"], fs::path(PEBBLEWAY_EXE).filename().string());
  ASSERT_FALSE(keys["Icon"].empty());
  const fs::path icons = PEBBLEWAY_BINARY_DIR "/desktop-icons";
  EXPECT_TRUE(fs::is_regular_file(icons / "48x48/apps" / (keys["Icon"] + ".png")));
  EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps" / (keys["Icon"] + ".svg")));
}

TEST(DesktopIcons, EachFolderHoldsItsSizeWithSeeThroughCorners) {
  std::set<int> sizes;
  for (const auto& folder : fs::directory_iterator(PEBBLEWAY_BINARY_DIR "/desktop-icons")) {
    const std::string name = folder.path().filename().string();
    if (name == "scalable") {
      std::ifstream in(folder.path() / "apps/pebbleway.svg");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("<svg"), std::string::npos) << name;
      EXPECT_NE(text.find("viewBox=\"0 0 256 256\""), std::string::npos) << name;
      continue;
    }
    SCOPED_TRACE(name);
    const size_t x = name.find('x');
    ASSERT_NE(x, std::string::npos);
    ASSERT_EQ(name.substr(0, x), name.substr(x + 1)) << "icon-theme folders are square";
    const int n = std::stoi(name.substr(0, x));
    std::string error;
    const art::Surface s = art::loadImage((folder.path() / "apps/pebbleway.png").string(), error);
    ASSERT_TRUE(s.valid()) << error;
    EXPECT_EQ(s.width(), n);
    EXPECT_EQ(s.height(), n);
    EXPECT_EQ(s.alphaAt(n / 2, n / 2), 255);
    // At 16 px the rounding is under three pixels, so the corner pixel keeps
    // a trace of the edge's smoothing; a square icon would keep it opaque.
    for (auto [cx, cy] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
      EXPECT_LT(s.alphaAt(cx, cy), 32) << "corner " << cx << "," << cy;
    sizes.insert(n);
  }
  // The theme's range: menus ask from the smallest to the largest.
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(*sizes.begin(), 16);
  EXPECT_EQ(*sizes.rbegin(), 512);
}

std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A dock groups a window with the menu entry whose StartupWMClass is the
// window's class, and shows the window's own icon.
TEST(DesktopEntry, TheWindowsClassIsTheEntrysIdAndItHasAnIcon) {
  auto keys = entryKeys(PEBBLEWAY_SOURCE_DIR "/apps/pebbleway/io.pebbleway.Pebbleway.desktop");
  EXPECT_EQ(keys["StartupWMClass"], "io.pebbleway.Pebbleway");
  if (test_support::findProgram("Xvfb").empty() || test_support::findProgram("xprop").empty() ||
      test_support::findProgram("xwininfo").empty())
    GTEST_SKIP() << "Xvfb or x11-utils (xprop, xwininfo) are not installed";
  test_support::XvfbServer server;
  ASSERT_TRUE(server.start("1366x768x24")) << "Xvfb did not start";
  test_scratch::TempDir tmp("window-class");
  const std::string dir = tmp.path();
  std::ofstream(dir + "/stay.txt") << "wait 30\nquit\n";
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_VIDEODRIVER");  // the tests' dummy driver: the window goes to the X server
    const std::string log = dir + "/game.log";
    freopen(log.c_str(), "w", stdout);
    freopen(log.c_str(), "a", stderr);
    execl(PEBBLEWAY_EXE, PEBBLEWAY_EXE, "--writable", (dir + "/w").c_str(), "--script", (dir + "/stay.txt").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string x = "DISPLAY=" + server.display() + " ";
  std::string id;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (id.empty() && std::chrono::steady_clock::now() < deadline) {
    // A line of the tree: 0x200002 "Pebbleway": ("io.pebbleway.Pebbleway" ...) ...
    const std::string tree = commandOutput(x + "xwininfo -root -tree 2>/dev/null");
    const size_t at = tree.find("\"Pebbleway\"");
    if (at != std::string::npos) {
      const size_t start = tree.rfind("0x", at);
      id = tree.substr(start, tree.find(' ', start) - start);
    } else {
      usleep(100 * 1000);
    }
  }
  std::string wmClass, icon;
  if (!id.empty()) {
    wmClass = commandOutput(x + "xprop -id " + id + " WM_CLASS 2>&1");
    icon = commandOutput(x + "xprop -id " + id + " _NET_WM_ICON 2>&1 | head -c 200");
  }
  kill(game, SIGTERM);
  waitpid(game, nullptr, 0);
  ASSERT_FALSE(id.empty()) << "no window named Pebbleway opened";
  EXPECT_NE(wmClass.find("\"io.pebbleway.Pebbleway\""), std::string::npos) << wmClass;
  EXPECT_NE(icon.find("_NET_WM_ICON(CARDINAL)"), std::string::npos) << icon;
}

}  // namespace
