// The real executable played without a mouse: the policy accepted, levels 1
// to 3 solved and the level-complete dialog answered by keys alone, and
// again by a gamepad's buttons alone, plugged in through the script and
// pulled out and back in mid-level. The moves are the key control's own:
// a search over what the arrows can do finds each level's shortest way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/route_walk.h"
#include "flow_script.h"
#include "play/key_control.h"
#include "shared/scratch_cleanup.h"

namespace {

using namespace play_flow;
using play::KeyStep;

constexpr KeyStep kSteps[] = {KeyStep::Left, KeyStep::Right, KeyStep::Up, KeyStep::Down};

// One move by keys: the tile of `cell` pushed by `step`, or turned.
struct KeyMove {
  int cell = -1;
  bool turn = false;
  KeyStep step = KeyStep::Left;
};

// The selection walked to `cell`, columns first, as arrow presses.
std::vector<KeyStep> walk(int n, int from, int to) {
  std::vector<KeyStep> out;
  for (int c = from % n; c != to % n; c += c < to % n ? 1 : -1) out.push_back(c < to % n ? KeyStep::Right : KeyStep::Left);
  for (int r = from / n; r != to / n; r += r < to / n ? 1 : -1) out.push_back(r < to / n ? KeyStep::Down : KeyStep::Up);
  return out;
}

// What a key move does to a board, through the key control itself; false
// when it changes nothing.
bool play(core::PlayState& state, const KeyMove& m) {
  play::KeyControl keys;
  keys.reset(state);
  keys.reveal();
  for (KeyStep s : walk(state.size(), keys.selected(), m.cell)) keys.step(s, state);
  if (keys.selected() != m.cell) return false;
  keys.press(state);
  if (!keys.holding()) return false;
  const core::Move move = m.turn ? keys.press(state) : keys.push(m.step, state);
  return move.changesBoard() && state.apply(move);
}

// Breadth first over the key moves, to the fewest that solve the board.
std::vector<KeyMove> solveByKeys(const core::Board& board) {
  using Codes = std::vector<int>;
  std::map<Codes, std::pair<Codes, KeyMove>> seen{{board.codes, {{}, {}}}};
  std::deque<Codes> open{board.codes};
  while (!open.empty()) {
    const Codes at = open.front();
    open.pop_front();
    core::Board b = board;
    b.codes = at;
    if (core::checkFinishGame(b).solved) {
      std::vector<KeyMove> path;
      for (Codes c = at; c != board.codes; c = seen[c].first) path.insert(path.begin(), seen[c].second);
      return path;
    }
    for (int cell = 0; cell < b.cellCount(); ++cell) {
      std::vector<KeyMove> tries;
      for (KeyStep s : kSteps) tries.push_back({cell, false, s});
      tries.push_back({cell, true});
      for (const KeyMove& m : tries) {
        core::PlayState s = core::PlayState::fromBoard(b);
        if (!play(s, m) || seen.count(s.board().codes)) continue;
        seen[s.board().codes] = {at, m};
        open.push_back(s.board().codes);
      }
    }
  }
  return {};
}

// The names of the actions in a key script and a pad script.
struct Names {
  const char* command;
  std::map<KeyStep, const char*> arrows;
  const char* enter;
};
const Names kKeys{"key", {{KeyStep::Left, "left"}, {KeyStep::Right, "d"}, {KeyStep::Up, "w"}, {KeyStep::Down, "down"}}, "enter"};
const Names kPad{"pad", {{KeyStep::Left, "left"}, {KeyStep::Right, "right"}, {KeyStep::Up, "up"}, {KeyStep::Down, "down"}}, "a"};

// Script lines for one level: the first press only brings the selection
// back, then each move is a walk, a pick and a push or a second press.
std::string levelLines(const core::Board& board, const std::vector<KeyMove>& moves, const Names& names,
                       const std::string& midway) {
  std::ostringstream out;
  core::PlayState state = core::PlayState::fromBoard(board);
  play::KeyControl keys;
  keys.reset(state);
  int cell = keys.selected();
  out << names.command << " " << names.arrows.at(KeyStep::Up) << "\n";
  for (size_t i = 0; i < moves.size(); ++i) {
    const KeyMove& m = moves[i];
    if (i == moves.size() / 2) out << midway;
    for (KeyStep s : walk(board.n, cell, m.cell)) out << names.command << " " << names.arrows.at(s) << "\n";
    out << names.command << " " << names.enter << "\n";
    out << names.command << " " << (m.turn ? names.enter : names.arrows.at(m.step)) << "\n";
    out << "wait 0.2\n";
    // The selection stays on the tile that moved.
    const int tile = state.tileAt(m.cell).id;
    EXPECT_TRUE(play(state, m));
    cell = state.cellOf(tile);
  }
  return out.str();
}

using test_scratch::FreshDir;

struct InputRun {
  const char* name;
  const Names* names;
  const char* start;   // before the policy dialog is answered
  const char* accept;  // answers it
  const char* next;    // answers the level-complete dialog
  const char* midway;  // in the middle of each level
};
void PrintTo(const InputRun& c, std::ostream* os) { *os << c.name; }

class KeyFlow : public ::testing::TestWithParam<InputRun> {};

TEST_P(KeyFlow, FirstThreeLevelsWithoutAMouse) {
  const InputRun& run = GetParam();
  const FreshDir fresh(std::string("pw_key_flow_") + run.name);
  const std::string& dir = fresh.path;
  const std::string w = dir + "/writable";
  std::ostringstream script;
  script << "wait 2.5\n" << run.start << run.accept << "wait 1.5\n";
  for (int level = 1; level <= 3; ++level) {
    core::Board board = boardOfRecord(packagedRecord(level));
    ASSERT_GT(board.n, 0) << "level " << level;
    const std::vector<KeyMove> moves = solveByKeys(board);
    ASSERT_FALSE(moves.empty()) << "level " << level << " has no way by keys";
    script << levelLines(board, moves, *run.names, run.midway);
    script << "wait 8\ntree " << dir << "/won" << level << ".json\n" << run.next << "wait 1.5\n";
  }
  std::ofstream(dir + "/script.txt") << script.str();

  RunResult result = runGame("--headless --size 216x384 --seed 7 --writable " + w + " --script " + dir + "/script.txt");
  ASSERT_EQ(result.status, 0) << result.output;
  for (int level = 1; level <= 3; ++level) {
    rapidjson::Document tree;
    ASSERT_TRUE(loadTree(dir + "/won" + std::to_string(level) + ".json", tree)) << level;
    bool dialog = false;
    std::function<void(const rapidjson::Value&)> find = [&](const rapidjson::Value& n) {
      dialog |= std::string(n["kind"].GetString()) == "DialogWinGame";
      if (n.HasMember("children")) for (const auto& c : n["children"].GetArray()) find(c);
    };
    find(tree);
    EXPECT_TRUE(dialog) << "no level-complete dialog after level " << level << "\n" << result.output;
  }
  EXPECT_EQ(storeGet(w, "key_policy_x"), "1");
  EXPECT_EQ(storeGet(w, "level_max"), "4");
  EXPECT_EQ(storeGet(w, "level_dang_choi"), "4");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, KeyFlow,
    ::testing::Values(
        // A pad plugged in and out meanwhile changes nothing for the keys.
        InputRun{"keys", &kKeys, "", "key enter\n", "key n\n", "pad connect\npad disconnect\n"},
        InputRun{"pad", &kPad, "pad connect\n", "pad a\n", "pad a\n", "pad disconnect\nwait 0.5\npad connect\n"}),
    [](const ::testing::TestParamInfo<InputRun>& info) { return std::string(info.param.name); });

}  // namespace
