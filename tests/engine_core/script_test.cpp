/*
 * Tests scripts at three levels: parsing text in memory, playing parsed commands frame by frame in
 * the fixture's scene, and running the built game as a separate process. The parser yields a
 * command list or the number of the first bad line, and the runner takes that list and is asked
 * before each frame whether to go on. The process tests write a script under a path that carries
 * the process id, start the game with it, and judge the run by exit status, printed text and the
 * files left behind.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eng/app/script.h"
#include "eng/event/event_dispatcher.h"
#include "shared/scratch_cleanup.h"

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
    // A bad line discards the good commands before it as well, such as the "wait 1" ahead of the
    // short tap.
    EXPECT_TRUE(r.commands.empty()) << c.text;
  }
}

// Every key and pad name reads, and a pad press changes its button down
// then up over two frames of its own and leaves one for the release to land.
TEST(ScriptParse, KeyAndPadNames) {
  // Several names may share one key: "a" and "left" both give Left, and "escape" gives the same
  // Back as "back" does.
  const std::vector<std::pair<std::string, eng::KeyCode>> keys = {
      {"escape", eng::KeyCode::Back}, {"enter", eng::KeyCode::Enter},    {"space", eng::KeyCode::Space},
      {"tab", eng::KeyCode::Tab},     {"shift-tab", eng::KeyCode::TabBack}, {"w", eng::KeyCode::Up},
      {"a", eng::KeyCode::Left},      {"s", eng::KeyCode::Down},         {"d", eng::KeyCode::Right},
      {"left", eng::KeyCode::Left},   {"h", eng::KeyCode::Hint},         {"r", eng::KeyCode::Replay},
      {"l", eng::KeyCode::Levels},    {"m", eng::KeyCode::Sound},        {"n", eng::KeyCode::Next},
      {"f11", eng::KeyCode::Fullscreen}, {"shift-left", eng::KeyCode::StepLeft}, {"shift-down", eng::KeyCode::StepDown},
  };
  for (const auto& [name, code] : keys) {
    auto r = eng::parseScript("key " + name + "\n");
    ASSERT_EQ(r.errorLine, 0) << name << ": " << r.error;
    EXPECT_EQ(r.commands[0].key, code) << name;
  }
  // The table above is a selection; this count covers the full list, so adding or removing a name
  // means changing it.
  EXPECT_EQ(eng::scriptKeyNames().size(), 25u);

  auto r = eng::parseScript("pad connect\npad a\npad lb\npad disconnect\n");
  ASSERT_EQ(r.errorLine, 0) << r.error;
  EXPECT_EQ(r.commands[0].padOp, ScriptCommand::PadOp::Connect);
  EXPECT_EQ(r.commands[1].padButton, static_cast<int>(eng::PadButton::A));
  EXPECT_EQ(r.commands[2].padButton, static_cast<int>(eng::PadButton::LeftShoulder));
  EXPECT_EQ(r.commands[3].padOp, ScriptCommand::PadOp::Disconnect);
  // Planned at 60 frames a second. The inner lists hold the button changes of one frame each, so
  // the two entries of padFrames go with the two entries of frames.
  const eng::ScriptPlan press = eng::planScriptCommand(r.commands[1], 1.0 / 60);
  EXPECT_EQ(press.frames.size(), 2u);
  EXPECT_EQ(press.padFrames, (std::vector<std::vector<eng::PadChange>>{{{0, true}}, {{0, false}}}));
  EXPECT_EQ(press.idleFrames, 1);

  for (const char* bad : {"pad\n", "pad z\n", "pad a b\n", "key f12\n", "key enter now\n"}) {
    auto wrong = eng::parseScript(bad);
    EXPECT_EQ(wrong.errorLine, 1) << bad;
    // An unknown name and a wrong number of words both get a message saying what the command
    // takes.
    EXPECT_NE(wrong.error.find("takes"), std::string::npos) << bad;
  }
}

class ScriptRun : public EngineTest {
 protected:
  // Plays `text`, recording per frame the touch phases seen by a catch-all listener.
  std::vector<std::string> play(const std::string& text) {
    // The listener's lambdas write into this call's locals by reference, so the frames have to be
    // run before play returns.
    auto* l = eng::EventListenerTouchOneByOne::create();
    std::vector<std::string> seen;
    int frame = 0;
    auto note = [&](const char* what, eng::Touch* t) {
      // Entries read "frame what x", with x cut to a whole number, as in "31 down 100".
      seen.push_back(std::to_string(frame) + " " + what + " " + std::to_string(int(t->getLocation().x)));
    };
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) { note("down", t); return true; };
    l->onTouchMoved = [&](eng::Touch* t, eng::Event*) { note("move", t); };
    l->onTouchEnded = [&](eng::Touch* t, eng::Event*) { note("up", t); };
    eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, scene);
    auto parsed = eng::parseScript(text);
    eng::ScriptRunner runner(parsed.commands, 1.0 / 60);
    // beforeFrame is asked first and may end the run without another frame. The counter goes up
    // before the frame runs, so touches in the first frame are recorded under 1.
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
  // At 60 frames a second the wait fills frames 1 to 30, and the tap takes 31 and 32. The drag
  // goes down in 33, spends its 0.05 s as three moves of 10 units in 34 to 36, and lifts in 37.
  auto seen = play("wait 0.5\ntap 100 0\ndrag 0 0 30 0 0.05\n");
  std::vector<std::string> expect{"31 down 100", "32 up 100",   "33 down 0",
                                  "34 move 10",  "35 move 20",  "36 move 30", "37 up 30"};
  EXPECT_EQ(seen, expect);
  EXPECT_EQ(totalFrames, 37);
}

TEST_F(ScriptRun, QuitStopsAtOnce) {
  // 0.1 s is six frames. The quit adds no frame of its own, and the long wait behind it is not
  // reached.
  play("wait 0.1\nquit\nwait 10\n");
  EXPECT_EQ(totalFrames, 6);
}

// The executable itself: a bad line ends the run with status 2 and names the line.
TEST(ScriptExecutable, MalformedLineExitsWithTwoNamingTheLine) {
  // The process id keeps test processes running side by side out of each other's files.
  std::string dir = testing::TempDir() + "pw_script_test_" + std::to_string(getpid());
  std::string script = dir + ".txt";
  for (const std::string& made : {dir, script}) test_scratch::removeAtEnd(made);
  // The bad word is on the third line, counting the comment, which is what the ":3:" below looks
  // for.
  std::ofstream(script) << "wait 0.1\n# fine so far\nwiggle 3 4\n";
  // popen reads standard output alone, so the error stream is joined to it to catch the message
  // wherever it is printed.
  std::string cmd = std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + " --script " + script + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  // pclose returns a wait status, not an exit code. WEXITSTATUS means something only after a
  // normal exit, so a game killed by a signal stops the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find(":3:"), std::string::npos) << out;
  EXPECT_NE(out.find("wiggle"), std::string::npos) << out;
}

TEST(ScriptExecutable, WellFormedScriptExitsZeroAndWritesTheTree) {
  std::string dir = testing::TempDir() + "pw_script_ok_" + std::to_string(getpid());
  std::string script = dir + ".txt";
  std::string tree = dir + "_tree.json";
  // A tree left by an earlier run with the same process id would otherwise satisfy the check at
  // the end.
  std::remove(tree.c_str());
  for (const std::string& made : {dir, script, tree}) test_scratch::removeAtEnd(made);
  std::ofstream(script) << "wait 0.2\ntap 540 960\ntree " << tree << "\n";
  std::string cmd = std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + " --script " + script;
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(tree);
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This searches the raw text, so it depends on the single space the writer puts after the colon.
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
  std::string dir = testing::TempDir() + "pw_script_stats_" + std::to_string(getpid());
  std::string script = dir + ".txt";
  std::string stats = dir + "_stats.json";
  std::remove(stats.c_str());
  for (const std::string& made : {dir, script, stats}) test_scratch::removeAtEnd(made);
  std::ofstream(script) << "wait 0.1\nstats " << stats << "\n";
  std::string cmd = std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + " --script " + script + " 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(stats);
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  // The lookups below need a parsed object, so bad JSON has to end the test here.
  ASSERT_FALSE(doc.HasParseError()) << json;
  EXPECT_GE(doc["textures"].GetInt(), 1) << json;
  // An uploaded picture keeps its file's bytes, not its decoded pixels.
  EXPECT_GT(doc["texture_encoded_bytes"].GetUint64(), 0u) << json;
  EXPECT_GT(doc["texture_uploaded_bytes"].GetUint64(), 0u) << json;
  // The peak can not be lower than what is held now, which is the sum of the pixel, encoded and
  // uploaded bytes.
  EXPECT_GE(doc["texture_peak_bytes"].GetUint64(), doc["texture_pixel_bytes"].GetUint64() +
                                                       doc["texture_encoded_bytes"].GetUint64() +
                                                       doc["texture_uploaded_bytes"].GetUint64())
      << json;
  EXPECT_GE(doc["sprites"].GetInt(), 1) << json;
  EXPECT_GE(doc["draw_calls"].GetInt(), 1) << json;
}

namespace fs = std::filesystem;

// A status of -1 means there was no normal exit: the shell could not be started or the command was
// killed by a signal. Real exit codes are 0 to 255, so the two can not be confused.
struct Outcome {
  int status = -1;
  std::string output;
};

// Runs a shell command line and collects its status and output.
Outcome run(const std::string& command) {
  Outcome o;
  // The redirection is added to the end of the text, so in a "cd ... && game" line it covers the
  // game and not the cd.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return o;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) o.output += buf;
  int status = pclose(p);
  if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
  return o;
}

// Gives an empty directory of its own to each name and process, clearing leftovers first. The path
// has no slash at the end, so callers add one.
std::string scratchDir(const std::string& name) {
  std::string dir = testing::TempDir() + "pw_script_" + name + "_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  test_scratch::removeAtEnd(dir);
  return dir;
}

// A script that can not be read, or an output it asks for that can not be
// written, ends the run with 2 and a message; what stood at a refused output
// stays as it was.
TEST(ScriptExecutable, UnreadableScriptOrFailedOutputExitsTwo) {
  const std::string dir = scratchDir("refused");
  fs::create_directories(dir + "/a_directory");
  // Nothing writes to this FIFO, so a plain blocking open for reading would wait for ever. The
  // game has to look at the file type first for its row to finish.
  ASSERT_EQ(mkfifo((dir + "/a_fifo").c_str(), 0600), 0);
  // Device nodes of our own (null and full): the game must never replace one.
  const bool devices = mknod((dir + "/null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                       mknod((dir + "/full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
  struct Case {
    const char* what;
    std::string script;    // the --script argument
    std::string commands;  // written to it when it is a new file
    int status;
    std::string message;
    // Making device nodes usually needs root. Rows marked with this are skipped without them,
    // while the others still run.
    bool needsDevices = false;
  } cases[] = {
      {"script is a directory", dir + "/a_directory", "", 2, "a directory"},
      {"script is a FIFO", dir + "/a_fifo", "", 2, "not a regular file"},
      {"script is a device", "/dev/null", "", 2, "not a regular file"},
      {"shot into a missing folder", dir + "/shot.txt", "wait 0.1\nshot " + dir + "/missing/x.png\n", 2, "shot"},
      {"tree into a directory", dir + "/tree_dir.txt", "wait 0.1\ntree " + dir + "/a_directory\n", 2, "tree"},
      {"tree into a full device", dir + "/tree_full.txt", "wait 0.1\ntree " + dir + "/full\n", 2, "tree", true},
      {"tree into a device that takes it", dir + "/tree_null.txt", "wait 0.1\ntree " + dir + "/null\n", 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsDevices && !devices) {
      std::printf("skipping %s: can not make device nodes\n", c.what);
      continue;
    }
    // Only rows with commands get a file written. Opening the FIFO for writing here would block,
    // as it has no reader.
    if (!c.commands.empty()) std::ofstream(c.script) << c.commands;
    Outcome o = run(std::string(PEBBLEWAY_EXE) + " --headless --writable " + dir + "/data --script " + c.script);
    EXPECT_EQ(o.status, c.status) << o.output;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
  }
  // The word struct is needed because the function stat has the same name and hides the type.
  struct stat st {};
  EXPECT_TRUE(stat((dir + "/a_fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  if (devices) {
    // lstat looks at the entry itself, so a link put in its place would not pass. Writing a
    // temporary file and renaming it over the node would leave a regular file and fail here.
    EXPECT_TRUE(lstat((dir + "/full").c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << "the device was replaced";
    EXPECT_TRUE(lstat((dir + "/null").c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << "the device was replaced";
  }
  fs::remove_all(dir);
}

// A relative --script names a file in the working directory, never an asset
// that happens to have the same name.
TEST(ScriptExecutable, RelativeScriptIsReadFromTheWorkingDirectoryOnly) {
  const std::string dir = scratchDir("relative");
  fs::create_directories(dir + "/work");
  fs::create_directories(dir + "/assets");
  // Both folders hold a play.txt, but each names a different output, so the tree file that appears
  // tells which script was read.
  std::ofstream(dir + "/assets/play.txt") << "tree from_assets.json\n";
  std::ofstream(dir + "/assets/only_asset.txt") << "tree from_assets.json\n";
  std::ofstream(dir + "/work/play.txt") << "wait 0.1\ntree from_work.json\n";
  // The cd happens in the child shell, so the test's own working directory stays as it is.
  const std::string game = "cd " + dir + "/work && " + PEBBLEWAY_EXE + " --headless --writable " + dir +
                           "/data --assets " + dir + "/assets --script ";
  Outcome played = run(game + "play.txt");
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(fs::exists(dir + "/work/from_work.json"));
  EXPECT_FALSE(fs::exists(dir + "/work/from_assets.json"));
  // This name exists among the assets alone; falling back to them would exit with 0 and write
  // from_assets.json.
  Outcome missing = run(game + "only_asset.txt");
  EXPECT_EQ(missing.status, 2) << missing.output;
  EXPECT_NE(missing.output.find("cannot read"), std::string::npos) << missing.output;
  EXPECT_FALSE(fs::exists(dir + "/work/from_assets.json"));
  fs::remove_all(dir);
}

}  // namespace
