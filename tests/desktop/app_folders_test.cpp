// Where the installed game keeps its files, as a player's desktop sees
// them: progress and pages in the data folder, the window's place in the
// state folder, the extracted sounds in the cache folder, each from its XDG
// variable or the home default; and an older install that kept all of it in
// the data folder has its files moved on the first start, nothing lost.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shared/temp_dir.h"
#include "shared/xvfb_server.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

bool holdsFiles(const fs::path& dir) { return fs::is_directory(dir) && !fs::is_empty(dir); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The game with HOME and the XDG variables of `env` only (an empty value
// unsets the variable), headless unless a display is given.
int runGame(const fs::path& home, const std::string& xdg, const std::string& display, const std::string& args,
            const fs::path& out) {
  std::string cmd = "env -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u DISPLAY -u SDL_VIDEODRIVER HOME=" + quoted(home.string()) +
                    " SDL_AUDIODRIVER=dummy " + xdg;
  if (!display.empty()) cmd += " DISPLAY=" + display;
  cmd += " " PEBBLEWAY_EXE " " + std::string(display.empty() ? "--headless " : "") + args + " >" + quoted(out.string()) +
         " 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Layout {
  const char* name;
  std::string xdg;  // the variables given to the game
  std::string data, state, cache;  // the folders they lead to, under the test's folder
};

std::vector<Layout> layouts() {
  return {
      {"home defaults", "", "home/.local/share/pebbleway", "home/.local/state/pebbleway", "home/.cache/pebbleway"},
      {"each variable set", "XDG_DATA_HOME=@/d XDG_STATE_HOME=@/s XDG_CACHE_HOME=@/c", "d/pebbleway", "s/pebbleway",
       "c/pebbleway"},
      {"relative values are ignored", "XDG_DATA_HOME=d XDG_STATE_HOME=s XDG_CACHE_HOME=c",
       "home/.local/share/pebbleway", "home/.local/state/pebbleway", "home/.cache/pebbleway"},
  };
}

std::string withRoot(std::string text, const fs::path& root) {
  for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, quoted(root.string()));
  return text;
}

TEST(AppFolders, EachKindOfFileGoesToItsFolder) {
  test_scratch::TempDir tmp("app-folders");
  put(fs::path(tmp.path()) / "play.txt", "wait 1\nquit\n");
  for (const Layout& l : layouts()) {
    const fs::path root = fs::path(tmp.path()) / l.name;
    fs::create_directories(root / "home");
    ASSERT_EQ(runGame(root / "home", withRoot(l.xdg, root), "",
                      "--store-set level_max=3 --script " + quoted(fs::path(tmp.path()) / "play.txt"), root / "game.log"),
              0)
        << l.name << ": " << slurp(root / "game.log");
    EXPECT_TRUE(fs::is_regular_file(root / l.data / "store.db")) << l.name;
    EXPECT_TRUE(holdsFiles(root / l.cache / "sound")) << l.name << ": the extracted sounds";
    EXPECT_FALSE(fs::exists(root / l.data / "sound")) << l.name << ": sounds in the data folder";
  }
}

// The window's place needs a window: under an X server of the test's own.
TEST(AppFolders, TheWindowsPlaceGoesToTheStateFolder) {
  if (test_support::findProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  test_support::XvfbServer server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  test_scratch::TempDir tmp("app-folders-window");
  put(fs::path(tmp.path()) / "play.txt", "wait 0.5\nquit\n");
  for (const Layout& l : layouts()) {
    const fs::path root = fs::path(tmp.path()) / l.name;
    fs::create_directories(root / "home");
    ASSERT_EQ(runGame(root / "home", withRoot(l.xdg, root), server.display(),
                      "--script " + quoted(fs::path(tmp.path()) / "play.txt"), root / "game.log"),
              0)
        << l.name << ": " << slurp(root / "game.log");
    EXPECT_NE(slurp(root / l.state / "settings.json").find("\"window\""), std::string::npos) << l.name;
    EXPECT_FALSE(fs::exists(root / l.data / "settings.json")) << l.name;
  }
}

TEST(AppFolders, AnOlderInstallsFilesMoveOnTheFirstStart) {
  test_scratch::TempDir tmp("app-folders-move");
  put(fs::path(tmp.path()) / "play.txt", "wait 1\nquit\n");
  const std::string page = slurp(fs::path(PEBBLEWAY_SOURCE_DIR) / "server/pages/page_21.txt");
  const std::string window = R"({"window": {"x": 10, "y": 20, "width": 400, "height": 700}})";
  const std::string newerWindow = R"({"window": {"x": 30, "y": 40, "width": 450, "height": 800}})";
  struct Case {
    const char* name;
    bool stateHasSettings;  // a newer run already wrote the state folder's
  };
  for (const Case c : {Case{"first start after the update", false}, Case{"both places hold settings", true}}) {
    const Layout l = layouts()[0];
    const fs::path root = fs::path(tmp.path()) / c.name;
    const fs::path data = root / l.data, state = root / l.state, cache = root / l.cache;
    fs::create_directories(root / "home");
    // The old layout: a real store made by a run of its own, a downloaded
    // page, the window's place and an extracted sound, all in the data folder.
    ASSERT_EQ(runGame(root / "home", "", "", "--writable " + quoted(data) + " --store-set level_max=7 --script " +
                                                 quoted(fs::path(tmp.path()) / "play.txt"),
                      root / "old.log"),
              0)
        << slurp(root / "old.log");
    ASSERT_TRUE(holdsFiles(data / "sound"));
    put(data / "page_21.txt", page);
    put(data / "settings.json", window);
    put(data / "sound/kept_marker.mp3", "marker");
    if (c.stateHasSettings) put(state / "settings.json", newerWindow);

    ASSERT_EQ(runGame(root / "home", "", "", "--script " + quoted(fs::path(tmp.path()) / "play.txt"), root / "game.log"), 0)
        << c.name << ": " << slurp(root / "game.log");
    EXPECT_EQ(slurp(data / "page_21.txt"), page) << c.name;
    EXPECT_EQ(slurp(cache / "sound/kept_marker.mp3"), "marker") << c.name;
    EXPECT_FALSE(fs::exists(data / "sound")) << c.name;
    if (c.stateHasSettings) {
      EXPECT_EQ(slurp(state / "settings.json"), newerWindow) << c.name << ": the newer place is kept";
      EXPECT_EQ(slurp(data / "settings.json"), window) << c.name << ": the older one stays, not lost";
    } else {
      EXPECT_EQ(slurp(state / "settings.json"), window) << c.name;
      EXPECT_FALSE(fs::exists(data / "settings.json")) << c.name;
    }
    ASSERT_EQ(runGame(root / "home", "", "", "--store-get level_max", root / "get.log"), 0) << c.name;
    // The value is the last line (the log may say before it what stayed).
    const std::string got = slurp(root / "get.log");
    EXPECT_EQ(got.substr(got.rfind('\n', got.size() - 2) + 1), "7\n")
        << c.name << ": the progress stays in the data folder: " << got;
  }
}

}  // namespace
