// Peak resident memory of the real executable, headless at the full design
// size, through a scripted session: accept the policy, solve levels 1 to 3
// with the solver's moves, watch each ball run and closing scene, press
// next. The kernel's high-water mark of the child (wait4) is the figure; the
// game's own `stats` command says how much of it the textures held at most.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <spawn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow_script.h"
#include "solver/solver.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace play_flow;

constexpr float kNextX = 720, kNextY = 697.5f;   // next button of the level-complete dialog
constexpr float kAcceptX = 540, kAcceptY = 660;  // accept button of the policy dialog

struct Session {
  bool ok = false;
  std::string problem;
  double peakRssMb = 0;
  double texturePeakMb = 0, textureEndMb = 0;
  int textures = 0;
};

// The three-level script; false when a level does not solve.
bool writeScript(const fs::path& dir, std::string& problem) {
  std::ostringstream s;
  s << "wait 2.5\ntap " << kAcceptX << " " << kAcceptY << "\nwait 1.5\n";
  BoardPlace place;
  for (int level = 1; level <= 3; ++level) {
    core::Board board = boardOfRecord(packagedRecord(level));
    solver::SolveResult solved = solver::solve(board);
    if (board.n == 0 || solved.status != solver::SolveStatus::Solved) {
      problem = "level " + std::to_string(level) + " does not solve";
      return false;
    }
    for (const solver::Move& m : solved.moves) s << moveLines(place, board.n, m);
    s << "wait 8\ntap " << kNextX << " " << kNextY << "\nwait 1.5\n";
  }
  s << "stats " << (dir / "stats.json").string() << "\n";
  std::ofstream(dir / "script.txt") << s.str();
  return true;
}

// `size`: the headless frame's size ("" for the design size).
Session runSession(const std::string& size) {
  Session r;
  const fs::path dir = fs::temp_directory_path() / ("pw_session_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (!writeScript(dir, r.problem)) return r;
  std::vector<std::string> args = {PEBBLEWAY_EXE, "--headless", "--seed", "7", "--writable", (dir / "w").string(),
                                   "--script", (dir / "script.txt").string()};
  if (!size.empty()) args.insert(args.begin() + 1, {"--size", size});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.problem = "cannot start the game";
    return r;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  std::ifstream in(dir / "stats.json");
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    r.problem = "the game failed";
  } else if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("texture_peak_bytes")) {
    r.problem = "no stats from the game";
  } else {
    r.ok = true;
    r.texturePeakMb = doc["texture_peak_bytes"].GetDouble() / (1024.0 * 1024.0);
    r.textureEndMb = (doc["texture_pixel_bytes"].GetDouble() + doc["texture_uploaded_bytes"].GetDouble()) /
                     (1024.0 * 1024.0);
    r.textures = doc["textures"].GetInt();
  }
  fs::remove_all(dir);
  return r;
}

void sessionMemory(benchmark::State& state, const std::string& size) {
  Session s;
  for (auto _ : state) {
    s = runSession(size);
    if (!s.ok) {
      state.SkipWithError(s.problem.c_str());
      return;
    }
  }
  state.counters["peak_rss_mb"] = s.peakRssMb;
  state.counters["texture_peak_mb"] = s.texturePeakMb;
  state.counters["texture_end_mb"] = s.textureEndMb;
  state.counters["textures_end"] = s.textures;
  state.counters["texture_share"] = s.peakRssMb > 0 ? s.texturePeakMb / s.peakRssMb : 0;
}
void BM_ThreeLevelSessionMemory(benchmark::State& state) { sessionMemory(state, ""); }
// The same in the window size a 1080p screen opens (pictures are still
// loaded at the design size: the texture figure shows what that costs).
void BM_ThreeLevelSessionMemoryAt648x1152(benchmark::State& state) { sessionMemory(state, "648x1152"); }

BENCHMARK(BM_ThreeLevelSessionMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ThreeLevelSessionMemoryAt648x1152)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
