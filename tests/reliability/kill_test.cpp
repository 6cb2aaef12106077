// Crash safety: the headless game is killed with SIGKILL at random moments of
// scripted sessions that play levels (each move from the level solver, then
// the next-level button) and download a level page from the content server,
// and of editor sessions that lay out levels and save them over and over.
// After every kill: the store opens, "level_max" is never lower than before,
// every stored page is whole (the server's bytes exactly), and the game
// starts and builds its level. After an editor kill also: every level file
// is absent or whole, the editor lists no other file as a level, its store
// copy of the level is whole, and the editor starts again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/level_pages.h"
#include "core/record_text.h"
#include "editor_session.h"
#include "eng/app/script_reader.h"
#include "game_process.h"
#include "shared/server_process.h"

namespace {

namespace fs = std::filesystem;
using reliability::GameRun;

const std::string kSource = PEBBLEWAY_SOURCE_DIR;
const std::string kAssets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKillsPerWorker = 2;  // the sanitized game is several times slower
#else
constexpr int kKillsPerWorker = 10;
#endif
// A session that ends before its kill moment costs a round; the kills still
// due are tried again, up to this many rounds in all.
constexpr int kRoundsPerWorker = kKillsPerWorker * 10;
constexpr int kWorkers = 5;
constexpr int kEditorWorker = 4;  // the others play
// Per editor session: new levels, and "Save Data" presses on each of them
// and on level 1 reopened.
constexpr int kEditorLevels = 4;
constexpr int kSavesPerLevel = 10;

// Centre of a cell of an n x n board, in design units (a 5 x 5 board is
// drawn at 0.8 of the size).
std::pair<double, double> cellCentre(int cell, int n) {
  const int row = cell / n, col = cell % n;
  const double size = n == 5 ? 196 : 245, mid = (n - 1) / 2.0;
  return {540 + (col - mid) * size, 822 + (mid - row) * size};
}

// Pages 0-20 ship with the game, the later ones come from the server.
std::string pageFile(int page) {
  return kSource + (page <= 20 ? "/assets/particle/page_" : "/server/pages/page_") + std::to_string(page) + ".txt";
}

int boardSizeOf(int level) {
  const std::string page = reliability::readFile(pageFile((level - 1) / 20));
  const std::string record = core::findRecordInPage(page, core::idOfLevel(level));
  return core::atoiItem(record.substr(record.find(';') + 1));
}

// "id 7: 2 moves: slide 5>9 tap 6" -> the script lines of those moves.
std::vector<std::string> solutionOf(const std::string& solverOutput, int id, int n) {
  std::istringstream lines(solverOutput);
  std::string line;
  const std::string head = "id " + std::to_string(id) + ":";
  while (std::getline(lines, line)) {
    if (line.rfind(head, 0) != 0) continue;
    std::vector<std::string> out;
    std::istringstream words(line.substr(line.find("moves:") + 6));
    std::string verb, arg;
    while (words >> verb >> arg) {
      char buf[96];
      if (verb == "slide") {
        auto [x1, y1] = cellCentre(std::stoi(arg.substr(0, arg.find('>'))), n);
        auto [x2, y2] = cellCentre(std::stoi(arg.substr(arg.find('>') + 1)), n);
        std::snprintf(buf, sizeof buf, "drag %.1f %.1f %.1f %.1f 0.3", x1, y1, x2, y2);
      } else {
        auto [x, y] = cellCentre(std::stoi(arg), n);
        std::snprintf(buf, sizeof buf, "tap %.1f %.1f", x, y);
      }
      out.push_back(buf);
    }
    return out;
  }
  return {};
}

// The game time a script takes: the headless game runs its frames as fast as
// the machine lets it, so its wall time is this over the machine's pace.
double gameSecondsOf(const std::string& script) {
  constexpr double kFrame = 1.0 / 60;
  long long frames = 0;
  for (const eng::ScriptCommand& c : eng::parseScript(script).commands) {
    const eng::ScriptPlan plan = eng::planScriptCommand(c, kFrame);
    frames += static_cast<long long>(plan.frames.size() + plan.padFrames.size()) + plan.idleFrames;
  }
  return static_cast<double>(frames) * kFrame;
}

std::string solverOutputForPage(int page) {
  static std::mutex m;
  static std::vector<std::string> cache(64);
  std::lock_guard<std::mutex> lock(m);
  if (cache[page].empty()) {
    std::string cmd = std::string(PEBBLEWAY_LEVELS_EXE) + " solve " + pageFile(page);
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) cache[page] += buf;
    if (p) pclose(p);
  }
  return cache[page];
}

// A session from the level the game will start (the highest unlocked one):
// solve it, press next, and on through the rest of its page, three at most.
std::string sessionFrom(int level) {
  std::string s = "wait 2\n";
  const int page = (level - 1) / 20;
  for (int l = level; l < level + 3 && (l - 1) / 20 == page; ++l) {
    for (const std::string& move : solutionOf(solverOutputForPage(page), (l - 1) % 20 + 1, boardSizeOf(l)))
      s += "wait 0.3\n" + move + "\n";
    s += "wait 11\ntap 720 697.5\nwait 1\n";
  }
  return s + "wait 2\n";
}

// How an editor session is killed, in turn: the moment the temporary file of
// a chosen save's write shows in the pack folder (inside the write), a few
// milliseconds after a chosen save was logged (among the saves), or at a
// random moment like the other sessions.
enum EditorKill { kInsideWrite, kAfterSave, kAnywhere, kEditorKillKinds };

std::string packFolderOfNextPack(const std::string& writable) {
  int packs = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(writable + "/map/1", ec)) packs += e.is_directory() ? 1 : 0;
  // The pack list's "Add new" makes pack <count + 1>.
  return writable + "/map/1/" + std::to_string(packs + 1);
}

bool holdsUnfinishedFile(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (!reliability::isLevelFileName(e.path().filename().string())) return true;
  return false;
}

struct Worker {
  std::string dir;
  bool editor = false;
  int startLevel = 1;
  int kills = 0;
  int finished = 0;
  int rounds = 0;
  int highest = 1;
  int pagesChecked = 0;
  // The editor worker's figures.
  int killsOfKind[kEditorKillKinds] = {};
  int killedSaving = 0;   // inside a write, or with only save presses left before the next save
  int killedInWrite = 0;  // the kill left the temporary file of a write behind
  int leftovers = 0;      // such temporaries in the pack folders now
  int levelFiles = 0;     // whole level files seen, summed over the rounds
  std::vector<std::string> problems;
};

class KillTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_directory(kAssets + "/datar")) GTEST_SKIP() << "the build has not made " << kAssets;
    base_ = reliability::freshDir("kills");
    // The content server, for the page the game fetches ahead from level 401 on.
    server_ = std::make_unique<test_server::Process>(
        std::vector<std::string>{PEBBLEWAY_SERVER_EXE, "--port", "0", "--pages", kSource + "/server/pages"},
        base_ + "/server.txt");
    ASSERT_TRUE(server_->running()) << server_->output();
    port_ = server_->port();
  }
  // Without the writable folder.
  std::vector<std::string> commonArgs() const {
    return {"--headless", "--size", "108x192", "--assets", kAssets, "--primary-host", "127.0.0.1",
            "--fallback-host", "127.0.0.1", "--content-port", std::to_string(port_)};
  }
  std::vector<std::string> gameArgs(const Worker& w) const {
    std::vector<std::string> args = commonArgs();
    args.insert(args.end(), {"--writable", w.dir});
    return args;
  }
  std::vector<std::string> editorArgs(const Worker& w) const {
    std::vector<std::string> args = gameArgs(w);
    args.push_back("--editor");
    return args;
  }
  // The checks after a restart; problems are collected, not asserted, as
  // this runs on a worker thread.
  void checkAfterRestart(Worker& w, int round);
  void checkEditorAfterRestart(Worker& w, int round);
  std::string base_;
  std::unique_ptr<test_server::Process> server_;
  int port_ = 0;
};

void KillTest::checkAfterRestart(Worker& w, int round) {
  auto problem = [&](const std::string& what) { w.problems.push_back("round " + std::to_string(round) + ": " + what); };
  // The store opens and "level_max" did not go down.
  std::vector<std::string> get = gameArgs(w);
  get.insert(get.end(), {"--store-get", "level_max"});
  GameRun read = reliability::runGame(get, w.dir + "/..", 60);
  if (!read.exited || (read.status != 0 && read.status != 1)) return problem("the store did not open: " + read.output);
  const int levelMax = read.status == 0 ? std::atoi(read.output.c_str()) : 1;
  if (levelMax < w.highest) problem("level_max went down from " + std::to_string(w.highest) + " to " + std::to_string(levelMax));
  w.highest = std::max(w.highest, levelMax);
  // Every stored page is the server's file, whole.
  for (const auto& e : fs::directory_iterator(w.dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("page_", 0) != 0) continue;
    const std::string served = reliability::readFile(kSource + "/server/pages/" + name);
    if (reliability::readFile(e.path().string()) != served) problem(name + " is not the page the server sent");
    ++w.pagesChecked;
  }
  for (const auto& e : fs::directory_iterator(w.dir))
    if (e.path().filename().string().find(".broken-") != std::string::npos) problem("the store was found damaged");
  // The game starts and builds the level it stands on.
  const std::string tree = w.dir + "/../tree-" + std::to_string(round) + ".json";
  reliability::writeFile(w.dir + "/../start.txt", "wait 2\ntree " + tree + "\n");
  std::vector<std::string> start = gameArgs(w);
  start.insert(start.end(), {"--script", w.dir + "/../start.txt"});
  GameRun run = reliability::runGame(start, w.dir + "/..", 60);
  if (!run.exited || run.status != 0) return problem("the game did not start again: " + run.output);
  // A page past the packaged ones builds only once it is stored; the
  // download for play does not exist yet, so without it no board is right.
  const int page = (levelMax - 1) / 20;
  const bool present = page <= 20 || fs::exists(w.dir + "/page_" + std::to_string(page) + ".txt");
  const int n = present ? boardSizeOf(levelMax) : 0;
  if (reliability::countKind(reliability::readFile(tree), "StoneBoxModel") != n * n)
    problem("the game started without its board at level " + std::to_string(levelMax));
}

void KillTest::checkEditorAfterRestart(Worker& w, int round) {
  auto problem = [&](const std::string& what) { w.problems.push_back("round " + std::to_string(round) + ": " + what); };
  const reliability::MapState map = reliability::checkEditorMap(w.dir);
  for (const std::string& p : map.problems) problem(p);
  w.leftovers = map.leftovers;
  w.levelFiles += map.levelFiles;
  // The store copy the board editor keeps of the level it saved last.
  std::vector<std::string> get = gameArgs(w);
  get.insert(get.end(), {"--store-get", "LEVEL_INSTANCE_PLAY"});
  GameRun read = reliability::runGame(get, w.dir + "/..", 60);
  if (!read.exited || (read.status != 0 && read.status != 1)) return problem("the store did not open: " + read.output);
  if (read.status == 0) {
    std::string copy = read.output;
    while (!copy.empty() && copy.back() == '\n') copy.pop_back();
    copy = copy.substr(copy.rfind('\n') + 1);
    const std::string bad = reliability::levelFileProblem(copy, 0);
    if (!bad.empty()) problem("the store copy of the level is not whole: " + bad);
  }
  // The editor starts again on its pack list.
  const std::string tree = w.dir + "/../editor-tree-" + std::to_string(round) + ".json";
  reliability::writeFile(w.dir + "/../editor-start.txt", "wait 0.5\ntree " + tree + "\n");
  std::vector<std::string> start = editorArgs(w);
  start.insert(start.end(), {"--script", w.dir + "/../editor-start.txt"});
  GameRun run = reliability::runGame(start, w.dir + "/..", 60, reliability::editorEnvironment());
  if (!run.exited || run.status != 0) return problem("the editor did not start again: " + run.output);
  const std::vector<std::string> labels = reliability::labelTexts(reliability::readFile(tree));
  if (std::find(labels.begin(), labels.end(), "List Package") == labels.end())
    problem("the editor started without its pack list");
}

TEST_F(KillTest, FiftyKillsAtRandomMomentsLoseNothing) {
  std::vector<Worker> workers(kWorkers);
  // Where the editor's buttons are, from short runs before the kills; then
  // one editor session played to its end, which must save every time.
  reliability::EditorLayout layout;
  std::string why;
  std::vector<std::string> discoverArgs = commonArgs();
  discoverArgs.push_back("--editor");
  ASSERT_TRUE(reliability::discoverEditorLayout(discoverArgs, base_, layout, why)) << why;
  const reliability::EditorScript editorScript = reliability::editorSession(layout, kEditorLevels, kSavesPerLevel);
  Worker probe;
  probe.dir = base_ + "/whole-editor-session/writable";
  fs::create_directories(probe.dir);
  reliability::writeFile(probe.dir + "/../session.txt", editorScript.text);
  std::vector<std::string> whole = editorArgs(probe);
  whole.insert(whole.end(), {"--script", probe.dir + "/../session.txt"});
  const GameRun wholeRun = reliability::runGame(whole, probe.dir + "/..", 300, reliability::editorEnvironment());
  ASSERT_TRUE(wholeRun.exited && wholeRun.status == 0) << wholeRun.output;
  ASSERT_EQ(reliability::savesLogged(wholeRun.output), editorScript.saves) << wholeRun.output;
  const reliability::MapState wholeMap = reliability::checkEditorMap(probe.dir);
  EXPECT_EQ(wholeMap.levelFiles, kEditorLevels);
  EXPECT_EQ(wholeMap.problems, std::vector<std::string>{});
  for (int i = 0; i < kWorkers; ++i) {
    workers[i].dir = base_ + "/w" + std::to_string(i) + "/writable";
    fs::create_directories(workers[i].dir);
    // Two of them play from level 401 on, where the next page is fetched.
    workers[i].startLevel = i < 2 ? 401 : 1;
    workers[i].editor = i == kEditorWorker;
    workers[i].highest = workers[i].startLevel;
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkers; ++i) {
    threads.emplace_back([&, i] {
      Worker& w = workers[i];
      std::mt19937 rng(20240613 + i);
      // Wall seconds per second of game time, the fastest any session of
      // this worker ran (at first: the whole editor session; a player's
      // first session runs to its end to learn it). A kill moment drawn
      // within that pace lands inside the session however its length and
      // the machine's load vary; a session that still ends first makes the
      // pace faster.
      double pace = w.editor ? wholeRun.seconds / gameSecondsOf(editorScript.text)
                             : std::numeric_limits<double>::infinity();
      bool missed = false;  // the last targeted editor session ran to its end
      for (int round = 0; w.kills < kKillsPerWorker && round < kRoundsPerWorker; ++round) {
        ++w.rounds;
        const std::string script = w.dir + "/../session.txt";
        const std::string scriptText = w.editor ? editorScript.text : sessionFrom(w.highest);
        reliability::writeFile(script, scriptText);
        std::vector<std::string> args = w.editor ? editorArgs(w) : gameArgs(w);
        args.insert(args.end(), {"--store-set", "key_policy_x=true", "--script", script});
        if (!w.editor && round == 0 && w.startLevel > 1)
          args.insert(args.end(), {"--store-set", "level_max=" + std::to_string(w.startLevel)});
        const std::string out = w.dir + "/../run-" + std::to_string(round) + ".txt";
        const double gameSeconds = gameSecondsOf(scriptText);
        const double killAt =
            std::isinf(pace) ? 300 : std::uniform_real_distribution<>(0.2, 0.95)(rng) * pace * gameSeconds;
        const int kind = !w.editor || missed ? kAnywhere : w.kills % kEditorKillKinds;
        const std::string packFolder = w.editor ? packFolderOfNextPack(w.dir) : std::string();
        std::function<bool()> killNow;
        if (kind == kInsideWrite) {
          // Once the save before it is logged, the next temporary is its own.
          const int save = std::uniform_int_distribution<>(1, editorScript.saves)(rng);
          killNow = [save, out, packFolder, due = false]() mutable {
            due = due || reliability::savesLogged(reliability::readFile(out)) >= save - 1;
            return due && holdsUnfinishedFile(packFolder);
          };
        } else if (kind == kAfterSave) {
          const int save = std::uniform_int_distribution<>(1, editorScript.saves - 1)(rng);
          const double delay = std::uniform_real_distribution<>(0, 0.015)(rng);
          killNow = [save, delay, out, seen = std::chrono::steady_clock::time_point()]() mutable {
            const auto now = std::chrono::steady_clock::now();
            if (seen == std::chrono::steady_clock::time_point()) {
              if (reliability::savesLogged(reliability::readFile(out)) < save) return false;
              seen = now;
            }
            return std::chrono::duration<double>(now - seen).count() >= delay;
          };
        }
        pid_t pid = reliability::startGame(args, out, w.editor ? reliability::editorEnvironment() : std::vector<std::string>{});
        GameRun run = killNow ? reliability::waitGame(pid, out, 120, killNow, 0.0001)
                              : reliability::waitGame(pid, out, killAt);
        const int saves = w.editor ? reliability::savesLogged(run.output) : 0;
        missed = kind != kAnywhere && run.exited;
        if (run.signal == SIGKILL && !run.exited) {
          ++w.kills;
          ++w.killsOfKind[kind];
          // Each session makes a pack of its own, so a temporary there is this kill's.
          const bool inWrite = w.editor && holdsUnfinishedFile(packFolder);
          w.killedInWrite += inWrite ? 1 : 0;
          if (inWrite || (w.editor && saves < static_cast<int>(editorScript.amongSaves.size()) &&
                          editorScript.amongSaves[saves]))
            ++w.killedSaving;
        } else {
          ++w.finished;
          if (!run.exited || run.status != 0) w.problems.push_back("a session failed: " + run.output);
          // A whole editor session wrote every time it was asked to.
          if (w.editor && saves != editorScript.saves)
            w.problems.push_back("an editor session saved " + std::to_string(saves) + " times, not " +
                                 std::to_string(editorScript.saves) + ": " + run.output);
          pace = std::min(pace, run.seconds / gameSeconds);
        }
        if (w.editor) checkEditorAfterRestart(w, round);
        checkAfterRestart(w, round);
      }
    });
  }
  for (std::thread& t : threads) t.join();

  int kills = 0, pages = 0;
  for (const Worker& w : workers) {
    kills += w.kills;
    pages += w.pagesChecked;
    for (const std::string& p : w.problems) ADD_FAILURE() << w.dir << ": " << p;
    std::printf("%s: started at %d, %d kills, %d sessions ran to the end, level_max now %d\n", w.dir.c_str(),
                w.startLevel, w.kills, w.finished, w.highest);
    EXPECT_EQ(w.kills, kKillsPerWorker) << w.dir << ": " << w.finished << " of " << w.rounds
                                        << " sessions ended before their kill moment";
  }
  const Worker& e = workers[kEditorWorker];
  std::printf("%d kills survived, %d stored pages checked whole\n", kills, pages);
  std::printf("editor: %d kills (%d aimed inside a write, %d after a save, %d at random moments); %d landed while "
              "saving, %d of them inside a file write (its temporary left behind; %d such files now); %d level "
              "files checked whole over the rounds\n",
              e.kills, e.killsOfKind[kInsideWrite], e.killsOfKind[kAfterSave], e.killsOfKind[kAnywhere],
              e.killedSaving, e.killedInWrite, e.leftovers, e.levelFiles);
  // The sessions did make progress between the kills, pages were fetched and
  // the editor wrote levels.
  EXPECT_GT(workers[2].highest + workers[3].highest, 2);
  EXPECT_GT(pages, 0);
  EXPECT_GT(e.levelFiles, 0);
}

}  // namespace
