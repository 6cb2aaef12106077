// Wall time from process start to the first presented frame, headless. The
// game runs a one-frame script (the splash), so its time covers launch, the
// resource tables, the sound worker's start and the first drawn frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool runQuiet(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

void timeRuns(benchmark::State& state, const std::vector<std::string>& args, const fs::path& writable) {
  for (auto _ : state) {
    // A fresh writable directory: the sound files are extracted every time.
    fs::remove_all(writable);
    auto start = std::chrono::steady_clock::now();
    bool ok = runQuiet(args);
    auto end = std::chrono::steady_clock::now();
    if (!ok) {
      state.SkipWithError("the program failed");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

void BM_BareSdlFirstFrame(benchmark::State& state) { timeRuns(state, {BARE_SDL_EXE}, fixture().dir / "unused"); }

void BM_GameFirstFrame(benchmark::State& state) {
  Fixture& f = fixture();
  fs::path writable = f.dir / "writable";
  timeRuns(state,
           {PEBBLEWAY_EXE, "--headless", "--assets", f.assets.string(), "--writable", writable.string(), "--script",
            f.script.string()},
           writable);
}

void BM_GameFirstFrameWithoutSoundPack(benchmark::State& state) {
  Fixture& f = fixture();
  fs::path writable = f.dir / "writable_no_sound";
  timeRuns(state,
           {PEBBLEWAY_EXE, "--headless", "--assets", f.assetsWithoutSounds.string(), "--writable", writable.string(),
            "--script", f.script.string()},
           writable);
}

BENCHMARK(BM_BareSdlFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GameFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_GameFirstFrameWithoutSoundPack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
