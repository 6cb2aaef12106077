// The editor end to end through the real executable and its script runner:
// add a pack and a level, lay the level out from the palette, record the
// hint, scramble, save, test-play and solve it, export the pack. Node
// positions come from the scene trees the runs write, each run replaying the
// steps found so far from a fresh writable directory.
#include <gtest/gtest.h>
#include <unistd.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "core/level_setup.h"
#include "solver/solver.h"

namespace {

namespace fs = std::filesystem;

struct Point {
  float x = 0, y = 0;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a command, returning its exit status and what it printed.
int run(const std::string& command, std::string* output = nullptr) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SceneTree {
 public:
  explicit SceneTree(const std::string& path) { doc_.Parse(readFile(path).c_str()); }
  bool valid() const { return !doc_.HasParseError() && doc_.IsObject(); }

  // The centre of the shown label with this text (the last one drawn wins).
  bool label(const std::string& text, Point& out) const {
    bool found = false;
    visit(doc_, [&](const rapidjson::Value& n) {
      if (n.HasMember("text") && n["text"].IsString() && text == n["text"].GetString() && n["shown"].GetBool()) {
        out = world(n);
        found = true;
      }
    });
    return found;
  }
  bool named(const std::string& name, Point& out) const {
    bool found = false;
    visit(doc_, [&](const rapidjson::Value& n) {
      if (name == n["name"].GetString()) {
        out = world(n);
        found = true;
      }
    });
    return found;
  }
  // Nodes of a kind in scene order.
  std::vector<Point> ofKind(const std::string& kind) const {
    std::vector<Point> points;
    visit(doc_, [&](const rapidjson::Value& n) {
      if (kind == n["kind"].GetString()) points.push_back(world(n));
    });
    return points;
  }

 private:
  static Point world(const rapidjson::Value& n) { return {n["world"]["x"].GetFloat(), n["world"]["y"].GetFloat()}; }
  template <class F>
  static void visit(const rapidjson::Value& n, const F& f) {
    f(n);
    if (n.HasMember("children"))
      for (const auto& c : n["children"].GetArray()) visit(c, f);
  }
  rapidjson::Document doc_;
};

std::string at(Point p) {
  std::ostringstream s;
  s << p.x << " " << p.y;
  return s.str();
}

class EditorEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process: two build trees may run this test at once.
    base = testing::TempDir() + "pw_editor_e2e_" + std::to_string(getpid()) + "/";
    fs::remove_all(base);
    fs::create_directories(base);
  }
  // A failed run keeps its folder to look at.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(base);
  }
  // Plays `script` on a fresh writable directory; returns the directory.
  std::string session(const std::string& name, const std::string& script) {
    const std::string dir = base + name;
    fs::remove_all(dir);
    std::ofstream(base + name + ".txt") << script;
    std::string out;
    const int rc = run(std::string(PEBBLEWAY_EXE) + " --headless --size 270x480 --editor --seed 11 --writable " + dir + " --script " +
                           base + name + ".txt",
                       &out);
    EXPECT_EQ(rc, 0) << out;
    lastOutput = out;
    return dir;
  }
  std::string base;
  std::string lastOutput;
};

TEST_F(EditorEndToEnd, AuthorAPackPlayItAndShipIt) {
  // 1. The pack list: where is "Add new"?
  std::string steps = "wait 0.5\n";
  session("s1", steps + "tree " + base + "t1.json\nshot " + base + "pack_list.png\n");
  SceneTree t1(base + "t1.json");
  ASSERT_TRUE(t1.valid());
  Point addPack;
  ASSERT_TRUE(t1.label("Add new", addPack));
  steps += "tap " + at(addPack) + "\nwait 1\n";

  // 2. The level list of the new pack.
  session("s2", steps + "tree " + base + "t2.json\n");
  SceneTree t2(base + "t2.json");
  Point addLevel, share, listBack;
  ASSERT_TRUE(t2.label("Add new", addLevel));
  ASSERT_TRUE(t2.label("Share Pack", share));
  ASSERT_TRUE(t2.label("Back", listBack));
  steps += "tap " + at(addLevel) + "\nwait 1\n";

  // 3. The board editor: palette, cells, buttons.
  session("s3", steps + "tree " + base + "t3.json\n");
  SceneTree t3(base + "t3.json");
  Point start, straight, finish, saveHint, playGame, editorBack;
  ASSERT_TRUE(t3.named("palette_30", start));      // start leaving right (68)
  ASSERT_TRUE(t3.named("palette_10", straight));   // straight left-right (12)
  ASSERT_TRUE(t3.named("palette_32", finish));     // finish opening left (72)
  ASSERT_TRUE(t3.label("Save Hint", saveHint));
  ASSERT_TRUE(t3.label("Play Game", playGame));
  ASSERT_TRUE(t3.label("Back", editorBack));
  const std::vector<Point> cells = t3.ofKind("StoneBoxModel");
  ASSERT_EQ(cells.size(), 16u);
  // A palette box floats 300 above the finger: release 300 below the cell.
  auto dropOn = [&](Point from, Point cell) {
    return "drag " + at(from) + " " + at({cell.x, cell.y - 300}) + "\nwait 0.3\n";
  };
  auto swipe = [&](Point from, float dx, float dy) {
    return "drag " + at(from) + " " + at({from.x + dx, from.y + dy}) + "\nwait 0.4\n";
  };
  steps += dropOn(start, cells[0]) + dropOn(straight, cells[1]) + dropOn(straight, cells[2]) + dropOn(finish, cells[3]);
  steps += "tap " + at(saveHint) + "\nwait 0.3\n";
  // Scramble: both straights down one row.
  steps += swipe(cells[1], 0, -100) + swipe(cells[2], 0, -100);
  steps += "shot " + base + "board_editor.png\n";
  steps += "tap " + at(saveHint) + "\nwait 0.3\n";  // the same button, now "Save Data"
  // The solver check's answer follows the save's own toast.
  session("s3b", steps + "wait 2.6\ntree " + base + "t3b.json\n");
  SceneTree t3b(base + "t3b.json");
  Point answer;
  EXPECT_TRUE(t3b.label("Minimal moves: 2", answer)) << lastOutput;
  steps += "tap " + at(playGame) + "\nwait 0.5\n";

  // 4. The test play screen: where are the cells now?
  session("s4", steps + "tree " + base + "t4.json\n");
  const std::string level = base + "s4/map/1/1/1.txt";
  ASSERT_TRUE(fs::exists(level)) << lastOutput;
  EXPECT_NE(lastOutput.find("save data success, path: " + fs::path(level).string()), std::string::npos) << lastOutput;
  SceneTree t4(base + "t4.json");
  const std::vector<Point> playCells = t4.ofKind("StoneBoxModel");
  ASSERT_EQ(playCells.size(), 16u);
  Point playBack;
  ASSERT_TRUE(t4.label("Back", playBack));
  const std::vector<Point> ballAtStart = t4.ofKind("Sprite");

  // 5. Solve it, watch the ball, wait for the restart, leave and share the pack.
  steps += "shot " + base + "test_play.png\n";
  steps += swipe(playCells[5], 0, 100) + swipe(playCells[6], 0, 100);
  steps += "wait 0.8\nshot " + base + "test_play_run.png\ntree " + base + "t5a.json\n";
  steps += "wait 5\ntree " + base + "t5b.json\n";
  steps += "tap " + at(playBack) + "\nwait 0.5\n";
  steps += "tap " + at(editorBack) + "\nwait 0.5\n";
  steps += "tap " + at(share) + "\nwait 0.5\n";
  const std::string dir = session("s5", steps);

  // The ball ran: while running, the 6th box (from cell 5) stands in cell 1.
  SceneTree t5a(base + "t5a.json"), t5b(base + "t5b.json");
  const std::vector<Point> solved = t5a.ofKind("StoneBoxModel");
  ASSERT_EQ(solved.size(), 16u);
  EXPECT_NEAR(solved[5].x, playCells[1].x, 0.5);
  EXPECT_NEAR(solved[5].y, playCells[1].y, 0.5);
  // ... and 5.5 s after solving the board is built again from the record.
  const std::vector<Point> restarted = t5b.ofKind("StoneBoxModel");
  ASSERT_EQ(restarted.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(restarted[i].x, playCells[i].x, 0.5) << i;
    EXPECT_NEAR(restarted[i].y, playCells[i].y, 0.5) << i;
  }

  // The saved file is a level record with the scrambled board and the solved hint.
  std::vector<core::PageEntry> entries;
  const std::string fileText = readFile(dir + "/map/1/1/1.txt");
  ASSERT_TRUE(core::readPageEntries("{\"list\":[" + fileText + "]}", entries)) << fileText;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, 1);
  const auto record = core::parseLevelRecord(entries[0].data);
  ASSERT_TRUE(record) << entries[0].data;
  EXPECT_EQ(record->cells, (std::vector<int>{68, 0, 0, 72, 0, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(record->route, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(record->shapes, (std::vector<int>{2, 5, 5, 0}));
  EXPECT_EQ(record->routeCodes, (std::vector<int>{68, 12, 12, 72}));

  // pebbleway-levels verify accepts it in a page of shipped levels (in place of a 4 x 4 one).
  const std::string shipped = readFile(std::string(PEBBLEWAY_SOURCE_DIR) + "/server/pages/page_21.txt");
  std::vector<core::PageEntry> page;
  ASSERT_TRUE(core::readPageEntries(shipped, page));
  std::vector<std::string> records;
  bool replaced = false;
  for (const core::PageEntry& e : page) {
    const bool take = !replaced && core::recordFields(e.data).size() > 1 && core::recordFields(e.data)[1] == "4";
    records.push_back(take ? entries[0].data : e.data);
    replaced = replaced || take;
  }
  ASSERT_TRUE(replaced);
  fs::create_directories(base + "verify");
  std::ofstream(base + "verify/page_21.txt") << core::formatPage(records);
  std::string verifyOut;
  EXPECT_EQ(run(std::string(PEBBLEWAY_LEVELS_EXE) + " verify " + base + "verify", &verifyOut), 0) << verifyOut;

  // The exported pack is a level page: level 421 (page 21, id 1) reads from it
  // when it stands in place of a downloaded page, and builds a board.
  const std::string exported = readFile(dir + "/export/pack_1.txt");
  ASSERT_FALSE(exported.empty());
  const std::string data = core::getDataFromLevel(421, [&](const core::PageLocation& where) {
    return where.packaged ? std::string() : (where.path == "page_21.txt" ? exported : std::string());
  });
  EXPECT_EQ(data, entries[0].data);
  std::mt19937 rng(3);
  const auto setup = core::setupLevel(data, rng);
  ASSERT_TRUE(setup);
  EXPECT_EQ(solver::solve(setup->board).minMoves, 2);

  // And the game itself plays it: as level 421 of a stored page (the game
  // plays only whole pages, so shipped levels fill the rest) with 421
  // unlocked, the play screen builds it, and solving it unlocks level 422.
  std::vector<std::string> page21;
  for (const core::PageEntry& e : page) page21.push_back(e.data);
  page21[0] = data;
  auto game = [&](const std::string& name, const std::string& script) {
    const std::string gameDir = base + name;
    fs::remove_all(gameDir);
    fs::create_directories(gameDir);
    std::ofstream(gameDir + "/page_21.txt") << core::formatPage(page21);
    std::ofstream(base + name + ".txt") << script;
    std::string out;
    EXPECT_EQ(run(std::string(PEBBLEWAY_EXE) + " --headless --size 270x480 --seed 11 --writable " + gameDir +
                      " --store-set key_policy_x=true --store-set level_max=421 --script " + base + name + ".txt",
                  &out),
              0)
        << out;
    return gameDir;
  };
  game("g1", "wait 3\ntree " + base + "g1.json\n");
  SceneTree g1(base + "g1.json");
  Point levelLabel;
  EXPECT_TRUE(g1.label("LEVEL 421", levelLabel));
  const std::vector<Point> gameCells = g1.ofKind("StoneBoxModel");
  ASSERT_EQ(gameCells.size(), 16u);
  const std::string played =
      game("g2", "wait 3\ndrag " + at(gameCells[5]) + " " + at(gameCells[1]) + " 0.5\nwait 0.5\ndrag " +
                     at(gameCells[6]) + " " + at(gameCells[2]) + " 0.5\nwait 9\n");
  std::string levelMax;
  ASSERT_EQ(run(std::string(PEBBLEWAY_EXE) + " --headless --writable " + played + " --store-get level_max", &levelMax), 0);
  // The value is the last line printed.
  while (!levelMax.empty() && levelMax.back() == '\n') levelMax.pop_back();
  EXPECT_EQ(levelMax.substr(levelMax.rfind('\n') + 1), "422") << levelMax;
}

}  // namespace
