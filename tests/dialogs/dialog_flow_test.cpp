// The level list over the real play screen, through the headless
// executable: an unlocked level opens, a locked one only shows the toast.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The list button (top-left corner) and level cells k of page 0 on a
// 1080 x 1920 screen without insets: the panel is centred at (540, 960).
constexpr float kListX = 75, kListY = 1865;
// Cells count from 1, four to a row, 250 apart across and 240 down. Cell 2 is at (415, 1585); cell
// 7 is the third in the second row, at (665, 1345). The integer division picks the row.
float cellX(int k) { return 40 + 125 + 250 * ((k - 1) % 4); }
float cellY(int k) { return 210 + 1375 - 240 * ((k - 1) / 4); }

struct GameRun {
  // Stays -1 when the program could not be started or was ended by a signal, so a check for 0
  // fails in both cases.
  int status = -1;
  std::string output;
};

GameRun run(const std::string& args) {
  GameRun r;
  // Error output is joined to normal output, so a failed check can print both.
  std::string command = std::string(PEBBLEWAY_EXE) + " --headless " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Searches the node and then its children in depth. The whole text must match, so "20" is not
// found in "200".
bool hasText(const rapidjson::Value& node, const std::string& text) {
  if (node.HasMember("text") && node["text"].IsString() && text == node["text"].GetString()) return true;
  if (node.HasMember("children") && node["children"].IsArray())
    for (const rapidjson::Value& c : node["children"].GetArray())
      if (hasText(c, text)) return true;
  return false;
}

// The number on every cell whose face carries a node named `name`.
void cellsWith(const rapidjson::Value& node, const std::string& name, std::vector<std::string>& numbers) {
  if (!node.HasMember("children") || !node["children"].IsArray()) return;
  bool marked = false;
  std::string number;
  // The mark and the number must be children of the same node, in either order. The number is
  // added only after the loop, once both have been looked for; deeper nodes are handled by the
  // call on each child.
  for (const rapidjson::Value& c : node["children"].GetArray()) {
    if (c.HasMember("name") && c["name"].IsString() && name == c["name"].GetString()) marked = true;
    if (c.HasMember("text") && c["text"].IsString()) number = c["text"].GetString();
    cellsWith(c, name, numbers);
  }
  if (marked) numbers.push_back(number);
}

class LevelListFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder; what an
    // earlier run with the same id left is removed first.
    dir = fs::temp_directory_path() / ("pebbleway-dialog-flow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the script on a fresh progress: levels 1 to 3 solved, 4 to play.
  GameRun play(const std::string& script, const std::string& more = "") {
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the game starts.
    std::ofstream(dir / "script.txt") << script;
    return run("--writable " + dir.string() + " --script " + (dir / "script.txt").string() +
               " --store-set key_policy_x=true --store-set level_max=4 --store-set level_dang_choi=4" +
               " --store-set level_1=3 --store-set level_2=2 --store-set level_3=1" + more);
  }
  // Starts the program again on the same folder, so it sees only what the earlier run saved. The
  // value is the last line printed: "note\n4\n" gives "4".
  std::string stored(const std::string& key) {
    GameRun r = run("--writable " + dir.string() + " --store-get " + key);
    std::string v = r.output;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    size_t nl = v.rfind('\n');
    return nl == std::string::npos ? v : v.substr(nl + 1);
  }
  static std::string tap(float x, float y) {
    std::ostringstream s;
    s << "tap " << x << " " << y << "\n";
    return s.str();
  }
  fs::path dir;
};

TEST_F(LevelListFlow, AnUnlockedLevelOpensOnThePlayScreen) {
  std::string shot = PEBBLEWAY_BINARY_DIR "/dialog_shots/select_level_over_play.png";
  fs::create_directories(fs::path(shot).parent_path());
  // Opens the list, gives it 0.6 s to settle, then taps cell 2, which is solved and so unlocked.
  GameRun r = play("wait 2.5\n" + tap(kListX, kListY) + "wait 0.6\nshot " + shot + "\n" + tap(cellX(2), cellY(2)) +
               "wait 1\ntree " + (dir / "after.json").string() + "\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot));
  // The level being played moves from 4 to 2, while the highest one reached must stay at 4.
  EXPECT_EQ(stored("level_dang_choi"), "2");
  EXPECT_EQ(stored("level_max"), "4");
  rapidjson::Document tree;
  std::ifstream in(dir / "after.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tree.Parse(json.c_str());
  // If the game wrote no tree, the text is empty, which is a parse error, so the test stops here
  // and does not pass for want of "20".
  ASSERT_FALSE(tree.HasParseError());
  EXPECT_FALSE(hasText(tree, "20")) << "the list has gone";
}

TEST_F(LevelListFlow, ALockedLevelShowsTheToastAndOpensNothing) {
  // Cell 7 lies beyond level_max, which play() sets to 4, and the toast names that level as the
  // one to finish first.
  GameRun r = play("wait 2.5\n" + tap(kListX, kListY) + "wait 0.6\n" + tap(cellX(7), cellY(7)) + "wait 0.5\ntree " +
               (dir / "toast.json").string() + "\n");
  ASSERT_EQ(r.status, 0) << r.output;
  rapidjson::Document tree;
  std::ifstream in(dir / "toast.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tree.Parse(json.c_str());
  ASSERT_FALSE(tree.HasParseError());
  EXPECT_TRUE(hasText(tree, "Please play through level 4"));
  EXPECT_TRUE(hasText(tree, "20")) << "the list stays open";
  // The stored level is still the one set at the start, so the tap did not even record a choice.
  EXPECT_EQ(stored("level_dang_choi"), "4");
}

// Level 1 was solved in the solver's fewest, level 2 in more; level 3's
// store is from before the moves were kept, and level 4 is still to play.
TEST_F(LevelListFlow, TheBestMovesMarkStandsOnlyOnALevelSolvedInTheFewest) {
  // Level 2 has 5 moves against 3. Level 4 has equal counts but no stored result, so equality
  // alone must not earn the mark.
  GameRun r = play("wait 2.5\n" + tap(kListX, kListY) + "wait 0.6\ntree " + (dir / "list.json").string() + "\n",
                   " --store-set moves_1=2 --store-set best_moves_1=2 --store-set moves_2=5 --store-set best_moves_2=3"
                   " --store-set moves_4=1 --store-set best_moves_4=1");
  ASSERT_EQ(r.status, 0) << r.output;
  rapidjson::Document tree;
  std::ifstream in(dir / "list.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tree.Parse(json.c_str());
  ASSERT_FALSE(tree.HasParseError());
  // Makes sure the cells are in the tree before marks are counted, so a list that never opened is
  // reported as such.
  ASSERT_TRUE(hasText(tree, "20")) << "the list is open";
  std::vector<std::string> marked;
  cellsWith(tree, "best_mark", marked);
  EXPECT_EQ(marked, std::vector<std::string>{"1"});
}

}  // namespace
