// Wall time from process start to the first presented frame, headless: the
// game (its splash) against a bare SDL2 program that creates a renderer and
// presents one frame, in the same run. Both programs write one byte to the
// inherited descriptor named by ENG_FIRST_FRAME_FD once their first frame is
// presented; the time to that byte is the figure, the time to exit a counter.
// The game runs a one-frame script. "First start" begins every run from an
// empty writable directory (store created, sounds extracted); "later start"
// reuses one, as every start after the first does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Timing {
  bool ok = false;
  double firstFrame = 0, exit = 0;  // seconds from spawn
};

Timing runTimed(const std::vector<std::string>& args) {
  Timing t;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return t;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child gets the write end as descriptor 3 and its number in the environment.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ENG_FIRST_FRAME_FD=", 0) != 0) env.push_back(*e);
  env.push_back("ENG_FIRST_FRAME_FD=3");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  pid_t pid = 0;
  const auto start = Clock::now();
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return t;
  }
  char byte = 0;
  pollfd p{fds[0], POLLIN, 0};
  bool reported = poll(&p, 1, 30000) == 1 && read(fds[0], &byte, 1) == 1;
  t.firstFrame = std::chrono::duration<double>(Clock::now() - start).count();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  t.exit = std::chrono::duration<double>(Clock::now() - start).count();
  t.ok = reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return t;
}

struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("pw_startup_" + std::to_string(getpid()));
  fs::path script = dir / "one_frame.txt";
  fs::path assets = fs::path(PEBBLEWAY_BINARY_DIR) / "assets";
  fs::path assetsWithoutSounds = dir / "assets_no_sound";
  Fixture() {
    fs::create_directories(dir);
    std::ofstream(script) << "wait 0.0167\n";
    // The same assets less the sound pack index: nothing to extract.
    fs::copy(assets, assetsWithoutSounds, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(assetsWithoutSounds / "datar" / "dat246s1.dat");
  }
  ~Fixture() { fs::remove_all(dir); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

std::vector<std::string> gameArgs(const fs::path& assets, const fs::path& writable) {
  return {PEBBLEWAY_EXE, "--headless", "--assets", assets.string(), "--writable", writable.string(), "--script",
          fixture().script.string()};
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `fresh`: an empty writable directory before every run. `paired`: every
// run of the program is preceded by a run of the bare SDL program, so that
// both see the same load on a busy machine; the ratio of their medians is
// the figure ("ratio", with "game_ms" and "bare_ms").
void timeRuns(benchmark::State& state, const std::vector<std::string>& args, const fs::path& writable, bool fresh,
              bool paired = true) {
  double exitSum = 0;
  std::vector<double> game, bare;
  for (auto _ : state) {
    if (fresh) fs::remove_all(writable);
    if (paired) {
      Timing b = runTimed({BARE_SDL_EXE});
      if (!b.ok) {
        state.SkipWithError("the bare SDL program failed or presented no frame");
        break;
      }
      bare.push_back(b.firstFrame);
    }
    Timing t = runTimed(args);
    if (!t.ok) {
      state.SkipWithError("the program failed or presented no frame");
      break;
    }
    state.SetIterationTime(t.firstFrame);
    game.push_back(t.firstFrame);
    exitSum += t.exit;
  }
  if (state.iterations() > 0) state.counters["exit_ms"] = exitSum / static_cast<double>(state.iterations()) * 1000;
  if (paired && !bare.empty() && median(bare) > 0) {
    state.counters["game_ms"] = median(game) * 1000;
    state.counters["bare_ms"] = median(bare) * 1000;
    state.counters["ratio"] = median(game) / median(bare);
  }
}

void BM_BareSdlFirstFrame(benchmark::State& state) {
  timeRuns(state, {BARE_SDL_EXE}, fixture().dir / "unused", false, false);
}

void BM_GameFirstFrameFirstStart(benchmark::State& state) {
  fs::path writable = fixture().dir / "writable_first";
  timeRuns(state, gameArgs(fixture().assets, writable), writable, true);
}

void BM_GameFirstFrameLaterStart(benchmark::State& state) {
  fs::path writable = fixture().dir / "writable_later";
  fs::remove_all(writable);
  runTimed(gameArgs(fixture().assets, writable));  // the first start, untimed
  timeRuns(state, gameArgs(fixture().assets, writable), writable, false);
}

void BM_GameFirstFrameWithoutSoundPack(benchmark::State& state) {
  fs::path writable = fixture().dir / "writable_no_sound";
  timeRuns(state, gameArgs(fixture().assetsWithoutSounds, writable), writable, true);
}

// A later start whose stored level_max is the top of int: finding the level
// to open must cost what a normal later start costs.
void BM_GameFirstFrameLevelMaxAtTopOfInt(benchmark::State& state) {
  fs::path writable = fixture().dir / "writable_top_level";
  fs::remove_all(writable);
  std::vector<std::string> args = gameArgs(fixture().assets, writable);
  args.insert(args.begin() + 1, {"--store-set", "level_max=2147483647"});
  runTimed(args);  // the first start, untimed
  timeRuns(state, args, writable, false);
}

BENCHMARK(BM_BareSdlFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GameFirstFrameFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GameFirstFrameLaterStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GameFirstFrameWithoutSoundPack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GameFirstFrameLevelMaxAtTopOfInt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
