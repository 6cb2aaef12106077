// The window's place in the desktop settings file: read back as written,
// bad members left out with the rest kept, and, with a real window under an
// X server of the test's own, F11 and the place carried from run to run.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "eng/app/window_fit.h"
#include "eng/platform/files.h"
#include "host/window_settings.h"
#include "xvfb_server.h"

namespace {

using eng::ScreenArea;
using eng::WindowPlacement;

// The fields of a placement run x, y, width, height, positioned, fullscreen. The cases show which
// members stand or fall together: x and y must both be numbers for positioned to be true, and a
// width of 5 takes the valid height of 900 away with it.
TEST(WindowSettings, MembersAreReadOrLeftOut) {
  struct Case {
    const char* name;
    const char* text;
    // Empty when the text holds no window object at all. A window object whose members are all
    // unusable still gives a placement, with default values.
    std::optional<WindowPlacement> want;
  };
  const Case cases[] = {
      {"all of it", R"({"window": {"x": 80, "y": -20, "width": 700, "height": 900, "fullscreen": true}})",
       WindowPlacement{80, -20, 700, 900, true, true}},
      {"no position", R"({"window": {"width": 700, "height": 900}})", WindowPlacement{0, 0, 700, 900, false, false}},
      {"a size too small drops the size, keeps the rest",
       R"({"window": {"x": 1, "y": 2, "width": 5, "height": 900, "fullscreen": false}})",
       WindowPlacement{1, 2, 0, 0, true, false}},
      {"text where a number goes", R"({"window": {"x": "80", "y": 2, "width": 700, "height": 900}})",
       WindowPlacement{0, 2, 700, 900, false, false}},
      {"fullscreen that is no boolean", R"({"window": {"fullscreen": 1}})", WindowPlacement{}},
      {"no window member", R"({"other": 1})", std::nullopt},
      {"window is no object", R"({"window": [1, 2]})", std::nullopt},
      {"not JSON", "{window", std::nullopt},
      {"not an object", "[]", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(host::parseWindowSettings(c.text, "test.json"), c.want) << c.name;
}

TEST(WindowSettings, WritingKeepsTheFilesOtherMembers) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::string dir = testing::TempDir() + "pw_window_settings_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the next call opens it.
  std::ofstream(path) << R"({"window": {"x": 1}, "theme": "dark"})";
  const WindowPlacement p{40, 50, 600, 800, true, true};
  ASSERT_TRUE(host::writeWindowSettings(p, path));
  EXPECT_EQ(host::readWindowSettings(path), p);
  // The settings reader returns the window's place only, so the other member has to be looked up
  // in the raw JSON.
  rapidjson::Document doc;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  doc.Parse(text.c_str());
  // Looking up a member by name needs an object, so the test stops here if the file did not parse
  // to one.
  ASSERT_TRUE(doc.IsObject()) << text;
  EXPECT_STREQ(doc["theme"].GetString(), "dark");
  // A broken file is replaced whole.
  std::ofstream(path) << "{broken";
  ASSERT_TRUE(host::writeWindowSettings(p, path));
  EXPECT_EQ(host::readWindowSettings(path), p);
  std::filesystem::remove_all(dir);
}

// Runs the game to its end and returns its exit code, or -1 if the command did not exit normally.
// The shell splits args at spaces, so a path in it must not contain any. The game's output is
// dropped, which leaves the exit code and the settings file as the only results.
int runUnder(const std::string& display, const std::string& args) {
  // The tests' own dummy video driver is left out: the window opens on the X server.
  const std::string cmd = "env -u SDL_VIDEODRIVER DISPLAY=" + display + " SDL_AUDIODRIVER=dummy " PEBBLEWAY_EXE " " +
                          args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A first run takes the remembered size and place and keeps them at its
// end; F11 in a second run goes full screen, and the third run opens full
// screen still, with the windowed size kept for when it comes back.
TEST(WindowSettings, TheWindowsPlaceCarriesFromRunToRun) {
  if (test_support::findProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  test_support::XvfbServer server;
  ASSERT_TRUE(server.start()) << "Xvfb did not start";
  const std::string dir = testing::TempDir() + "pw_window_runs_" + std::to_string(getpid());
  // A folder left behind under the same process id must not bring its own settings into the first
  // run.
  std::filesystem::remove_all(dir);
  // The game writes into the w folder; the scripts stay outside it.
  std::filesystem::create_directories(dir + "/w");
  const std::string settings = dir + "/w/settings.json";
  std::ofstream(settings) << R"({"window": {"x": 100, "y": 120, "width": 400, "height": 700, "fullscreen": false}})";
  std::ofstream(dir + "/quit.txt") << "wait 0.5\nquit\n";
  std::ofstream(dir + "/f11.txt") << "wait 0.5\nkey f11\nwait 0.5\nquit\n";
  const std::string common = "--writable " + dir + "/w --script ";

  ASSERT_EQ(runUnder(server.display(), common + dir + "/quit.txt"), 0);
  std::optional<WindowPlacement> kept = host::readWindowSettings(settings);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 400);
  EXPECT_EQ(kept->height, 700);
  EXPECT_FALSE(kept->fullscreen);
  // The game has written a position as well as a size, so the next run has a place to open at.
  EXPECT_TRUE(kept->positioned);
  // Without a window manager the place is kept as asked for.
  EXPECT_NEAR(kept->x, 100, 40);
  // The 40 pixels of tolerance let the window land slightly off the place asked for: y may be
  // anything from 80 to 160.
  EXPECT_NEAR(kept->y, 120, 40);

  ASSERT_EQ(runUnder(server.display(), common + dir + "/f11.txt"), 0);
  kept = host::readWindowSettings(settings);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->fullscreen);
  // The width must still be the windowed 400, not the width of the screen, or leaving full screen
  // later would have no size to return to.
  EXPECT_EQ(kept->width, 400) << "full screen keeps the windowed size";

  // This script presses no key, so full screen can only come from what the second run stored.
  ASSERT_EQ(runUnder(server.display(), common + dir + "/quit.txt"), 0);
  kept = host::readWindowSettings(settings);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->fullscreen);
  EXPECT_EQ(kept->width, 400);
  EXPECT_EQ(kept->height, 700);
  std::filesystem::remove_all(dir);
}


// JSON text can repeat a member name. Reading takes the last window member, and writing must leave
// one behind, or an old value could be read back in place of the new one.
TEST(WindowSettings, OneWindowMemberIsReadAndOneWritten) {
  const std::string dir = testing::TempDir() + "pw_window_twice_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.json";
  std::ofstream(path) << R"({"window": {"width": 400, "height": 700}, "window": {"width": 500, "height": 800}})";
  std::optional<WindowPlacement> read = host::readWindowSettings(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->width, 500) << "the last member is read";
  ASSERT_TRUE(host::writeWindowSettings(WindowPlacement{1, 2, 600, 900, true, false}, path));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first and the last occurrence are the same, so the name is there at most once. The read
  // below shows that it is there at all.
  EXPECT_EQ(text.find("\"window\""), text.rfind("\"window\"")) << text;
  EXPECT_EQ(host::readWindowSettings(path)->width, 600);
  std::filesystem::remove_all(dir);
}

TEST(WindowFit, TheWindowLiesWhollyInTheUsableArea) {
  // The areas are x, y, width, height on a desktop that spans the displays. full_hd leaves 27
  // pixels at the top for a panel (27 + 1053 = 1080), and second is an upright display to the
  // right of a 1920 wide one.
  const ScreenArea laptop{0, 0, 1366, 768}, full_hd{0, 27, 1920, 1053}, second{1920, 0, 1080, 1920};
  struct Case {
    const char* name;
    std::optional<WindowPlacement> remembered;
    ScreenArea usable;
    WindowPlacement want;
  };
  // Sizes are rounded down. On the laptop 768 * 9 / 10 = 691 and 691 * 9 / 16 = 388, centred at
  // (1366 - 388) / 2 = 489 and (768 - 691) / 2 = 38. On the narrow display the width rules
  // instead: 360, then 360 * 16 / 9 = 640. A window below the bottom moves up to 768 - 700 = 68.
  // Each result is positioned, even where the input was not.
  const Case cases[] = {
      {"default on a laptop: 9:16 at 90 % of the height, centred", std::nullopt, laptop,
       WindowPlacement{489, 38, 388, 691, true, false}},
      {"default under a top panel", std::nullopt, full_hd, WindowPlacement{694, 80, 532, 947, true, false}},
      {"default on a narrow display: 90 % of its width bounds it", std::nullopt, ScreenArea{0, 0, 400, 1000},
       WindowPlacement{20, 180, 360, 640, true, false}},
      {"the largest remembered size shrinks to the area", WindowPlacement{0, 0, 16384, 16384, false, false}, laptop,
       WindowPlacement{0, 0, 1366, 768, true, false}},
      {"a size that fits stays, centred when no place is kept", WindowPlacement{0, 0, 400, 700, false, false}, laptop,
       WindowPlacement{483, 34, 400, 700, true, false}},
      {"a place below the bottom moves up", WindowPlacement{100, 600, 400, 700, true, false}, laptop,
       WindowPlacement{100, 68, 400, 700, true, false}},
      {"a place above the panel moves down", WindowPlacement{50, -192, 388, 691, true, false}, full_hd,
       WindowPlacement{50, 27, 388, 691, true, false}},
      {"a place on another display is kept on it", WindowPlacement{2000, 100, 540, 960, true, true}, second,
       WindowPlacement{2000, 100, 540, 960, true, true}},
      {"a place left of the display moves in, full screen kept", WindowPlacement{-900, 0, 400, 700, true, true}, laptop,
       WindowPlacement{0, 0, 400, 700, true, true}},
  };
  for (const Case& c : cases) {
    // A null pointer stands for nothing remembered, which asks for the default size and place.
    const WindowPlacement got = eng::fitWindow(c.remembered ? &*c.remembered : nullptr, c.usable);
    EXPECT_EQ(got, c.want) << c.name << ": got " << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
}

// The window as it opens on a laptop's and a desktop's screen, kept by the
// game at its end: wholly on the screen whatever the settings held.
TEST(WindowSettings, TheWindowOpensWhollyOnScreen) {
  if (test_support::findProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  struct Screen {
    int width, height;
  };
  struct Kept {
    const char* name;
    const char* settings;  // nullptr: no settings file
    // True where the opened size must be the computed default; for the other cases only the bounds
    // are checked.
    bool defaultSize;
  };
  // The last case is 1152 high, more than either screen, so moving it is not enough: it has to
  // shrink too.
  const Kept kept[] = {
      {"no settings", nullptr, true},
      {"the largest size kept", R"({"window":{"width":16384,"height":16384}})", false},
      {"a place off the screen", R"({"window":{"x":-3000,"y":5000,"width":400,"height":700}})", false},
      {"the old default above the top", R"({"window":{"x":359,"y":-192,"width":648,"height":1152}})", false},
  };
  // The screen size is fixed when a server starts, so each size gets a server of its own.
  for (const Screen screen : {Screen{1366, 768}, Screen{1920, 1080}}) {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.start(std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24"))
        << "Xvfb did not start";
    for (const Kept& k : kept) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " + k.name);
      const std::string dir = testing::TempDir() + "pw_window_fit_" + std::to_string(getpid());
      // Every case uses the same folder name, so the folder has to start empty: the case without
      // settings must not find the file of the one before.
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir + "/w");
      if (k.settings) std::ofstream(dir + "/w/settings.json") << k.settings;
      std::ofstream(dir + "/quit.txt") << "wait 0.5\nquit\n";
      ASSERT_EQ(runUnder(server.display(), "--writable " + dir + "/w --script " + dir + "/quit.txt"), 0);
      std::optional<WindowPlacement> opened = host::readWindowSettings(dir + "/w/settings.json");
      ASSERT_TRUE(opened);
      EXPECT_GE(opened->x, 0);
      EXPECT_GE(opened->y, 0);
      EXPECT_LE(opened->x + opened->width, screen.width);
      EXPECT_LE(opened->y + opened->height, screen.height);
      if (k.defaultSize) {
        // Gives 388x691 on the 768 high screen and 546x972 on the 1080 high one. The width comes
        // from the rounded height, in the same order as in the fit cases above.
        EXPECT_EQ(opened->height, screen.height * 9 / 10);
        EXPECT_EQ(opened->width, opened->height * 9 / 16);
      }
      std::filesystem::remove_all(dir);
    }
  }
}

}  // namespace
