// The window's place in the desktop settings file: read back as written,
// bad members left out with the rest kept, and, with a real window under an
// X server of the test's own, F11 and the place carried from run to run.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "eng/platform/files.h"
#include "host/window_settings.h"
#include "xvfb_server.h"

namespace {

using eng::WindowPlacement;

TEST(WindowSettings, MembersAreReadOrLeftOut) {
  struct Case {
    const char* name;
    const char* text;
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
  const std::string dir = testing::TempDir() + "pw_window_settings_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/settings.json";
  std::ofstream(path) << R"({"window": {"x": 1}, "theme": "dark"})";
  const WindowPlacement p{40, 50, 600, 800, true, true};
  ASSERT_TRUE(host::writeWindowSettings(p, path));
  EXPECT_EQ(host::readWindowSettings(path), p);
  rapidjson::Document doc;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  doc.Parse(text.c_str());
  ASSERT_TRUE(doc.IsObject()) << text;
  EXPECT_STREQ(doc["theme"].GetString(), "dark");
  // A broken file is replaced whole.
  std::ofstream(path) << "{broken";
  ASSERT_TRUE(host::writeWindowSettings(p, path));
  EXPECT_EQ(host::readWindowSettings(path), p);
  std::filesystem::remove_all(dir);
}

int runUnder(const std::string& display, const std::string& args) {
  const std::string cmd = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy " PEBBLEWAY_EXE " " + args + " >/dev/null 2>&1";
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
  std::filesystem::remove_all(dir);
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
  EXPECT_TRUE(kept->positioned);
  // Without a window manager the place is kept as asked for.
  EXPECT_NEAR(kept->x, 100, 40);
  EXPECT_NEAR(kept->y, 120, 40);

  ASSERT_EQ(runUnder(server.display(), common + dir + "/f11.txt"), 0);
  kept = host::readWindowSettings(settings);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->fullscreen);
  EXPECT_EQ(kept->width, 400) << "full screen keeps the windowed size";

  ASSERT_EQ(runUnder(server.display(), common + dir + "/quit.txt"), 0);
  kept = host::readWindowSettings(settings);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->fullscreen);
  EXPECT_EQ(kept->width, 400);
  EXPECT_EQ(kept->height, 700);
  std::filesystem::remove_all(dir);
}

}  // namespace
