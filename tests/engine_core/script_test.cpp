#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eng/app/script.h"
#include "eng/event/event_dispatcher.h"

namespace {

using eng::ScriptCommand;
using testing_support::EngineTest;

TEST(ScriptParse, ReadsEveryCommandAndSkipsComments) {
  auto r = eng::parseScript(
      "# a session\n"
      "wait 1.5\n"
      "tap 540 960   # the middle\n"
      "\n"
      "down 1 2\nmove 3 4\nup 5 6\n"
      "drag 10 20 30 40\n"
      "drag 10 20 30 40 1\n"
      "key back\nkey backspace\n"
      "shot out.png\ntree out.json\nquit\n");
  ASSERT_EQ(r.errorLine, 0) << r.error;
  ASSERT_EQ(r.commands.size(), 12u);
  EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_FLOAT_EQ(r.commands[0].seconds, 1.5f);
  EXPECT_EQ(r.commands[1].a, eng::Vec2(540, 960));
  EXPECT_EQ(r.commands[1].line, 3);
  EXPECT_FLOAT_EQ(r.commands[5].seconds, 0.3f);  // the default drag time
  EXPECT_FLOAT_EQ(r.commands[6].seconds, 1.0f);
  EXPECT_EQ(r.commands[7].key, eng::KeyCode::Back);
  EXPECT_EQ(r.commands[8].key, eng::KeyCode::Backspace);
  EXPECT_EQ(r.commands[9].path, "out.png");
}

TEST(ScriptParse, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"jump 1 2\n", 1},       {"wait\n", 1},          {"wait -1\n", 1},      {"wait 1\ntap 1\n", 2},
      {"tap 1 2 3\n", 1},      {"tap x 2\n", 1},       {"tap 1e999 2\n", 1},  {"drag 1 2 3\n", 1},
      {"key home\n", 1},       {"shot\n", 1},          {"quit now\n", 1},     {"# ok\n\nwait 0.1x\n", 3},
  };
  for (const Case& c : cases) {
    auto r = eng::parseScript(c.text);
    EXPECT_EQ(r.errorLine, c.line) << c.text;
    EXPECT_FALSE(r.error.empty()) << c.text;
    EXPECT_TRUE(r.commands.empty()) << c.text;
  }
}

class ScriptRun : public EngineTest {
 protected:
  // Plays `text`, recording per frame the touch phases seen by a catch-all listener.
  std::vector<std::string> play(const std::string& text) {
    auto* l = eng::EventListenerTouchOneByOne::create();
    std::vector<std::string> seen;
    int frame = 0;
    auto note = [&](const char* what, eng::Touch* t) {
      seen.push_back(std::to_string(frame) + " " + what + " " + std::to_string(int(t->getLocation().x)));
    };
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) { note("down", t); return true; };
    l->onTouchMoved = [&](eng::Touch* t, eng::Event*) { note("move", t); };
    l->onTouchEnded = [&](eng::Touch* t, eng::Event*) { note("up", t); };
    eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene);
    auto parsed = eng::parseScript(text);
    eng::ScriptRunner runner(parsed.commands, 1.0 / 60);
    while (runner.beforeFrame()) {
      ++frame;
      frames(1);
    }
    totalFrames = frame;
    return seen;
  }
  int totalFrames = 0;
};

TEST_F(ScriptRun, WaitTapAndDragTakeTheirFrames) {
  auto seen = play("wait 0.5\ntap 100 0\ndrag 0 0 30 0 0.05\n");
  std::vector<std::string> expect{"31 down 100", "32 up 100",   "33 down 0",
                                  "34 move 10",  "35 move 20",  "36 move 30", "37 up 30"};
  EXPECT_EQ(seen, expect);
  EXPECT_EQ(totalFrames, 37);
}

TEST_F(ScriptRun, QuitStopsAtOnce) {
  play("wait 0.1\nquit\nwait 10\n");
  EXPECT_EQ(totalFrames, 6);
}

// The executable itself: a bad line ends the run with status 2 and names the line.
TEST(ScriptExecutable, MalformedLineExitsWithTwoNamingTheLine) {
  std::string dir = testing::TempDir() + "pw_script_test";
  std::string script = dir + ".txt";
  std::ofstream(script) << "wait 0.1\n# fine so far\nwiggle 3 4\n";
  std::string cmd = std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + " --script " + script + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find(":3:"), std::string::npos) << out;
  EXPECT_NE(out.find("wiggle"), std::string::npos) << out;
}

TEST(ScriptExecutable, WellFormedScriptExitsZeroAndWritesTheTree) {
  std::string dir = testing::TempDir() + "pw_script_ok";
  std::string script = dir + ".txt";
  std::string tree = dir + "_tree.json";
  std::remove(tree.c_str());
  std::ofstream(script) << "wait 0.2\ntap 540 960\ntree " << tree << "\n";
  std::string cmd = std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + " --script " + script;
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(tree);
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(json.find("\"kind\": \"ApplicationManager\""), std::string::npos) << json;
}

}  // namespace

namespace {

TEST(ScriptParse, StatsTakesOneFileName) {
  auto ok = eng::parseScript("stats figures.json\n");
  ASSERT_EQ(ok.errorLine, 0) << ok.error;
  ASSERT_EQ(ok.commands.size(), 1u);
  EXPECT_EQ(ok.commands[0].kind, ScriptCommand::Kind::Stats);
  EXPECT_EQ(ok.commands[0].path, "figures.json");
  for (const char* bad : {"stats\n", "stats a.json b.json\n"}) EXPECT_EQ(eng::parseScript(bad).errorLine, 1) << bad;
}

// The real game after a few frames of its splash: the logo is a texture,
// uploaded once, and the frame drew something.
TEST(ScriptExecutable, StatsWritesTheEngineFigures) {
  std::string dir = testing::TempDir() + "pw_script_stats";
  std::string script = dir + ".txt";
  std::string stats = dir + "_stats.json";
  std::remove(stats.c_str());
  std::ofstream(script) << "wait 0.1\nstats " << stats << "\n";
  std::string cmd = std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + " --script " + script + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(stats);
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  ASSERT_FALSE(doc.HasParseError()) << json;
  EXPECT_GE(doc["textures"].GetInt(), 1) << json;
  EXPECT_GT(doc["texture_pixel_bytes"].GetUint64(), 0u) << json;
  EXPECT_GE(doc["texture_peak_bytes"].GetUint64(),
            doc["texture_pixel_bytes"].GetUint64() + doc["texture_uploaded_bytes"].GetUint64())
      << json;
  EXPECT_GE(doc["sprites"].GetInt(), 1) << json;
  EXPECT_GE(doc["draw_calls"].GetInt(), 1) << json;
}

}  // namespace
