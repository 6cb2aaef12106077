// Board editor frames while the solver check its "Save Data" started searches
// on the worker: the engine's update (with the screen's poll of the check) and
// the draw submission, on SDL's software renderer behind a hidden window. The
// board is a dense 5 x 5 one whose search runs on far past the frames
// measured, so every frame overlaps it; the screen saves again should the
// check ever end.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "shared/run_folder.h"
#include "shared/software_target.h"
#include "app/my_app.h"
#include "editor/level_file.h"
#include "editor/setup_map_screen.h"
#include "eng/app/director.h"
#include "eng/base/view.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/render/renderer.h"
#include "res/res.h"

namespace {

constexpr int kOutW = 216, kOutH = 384;
const std::vector<int> kDense = {68, 12, 14, 16, 18, 20, 22, 24, 26, 60, 2,  12, 0,
                                 0,  14, 16, 18, 20, 22, 24, 26, 62, 2,  12, 76};

class Stage {
 public:
  Stage() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const std::string dir = folder_.str();
    std::filesystem::create_directories(dir + "/map/1/1");
    eng::Files::instance().setWritablePath(dir);
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    eng::Store::instance().open(dir + "/store.db");
    const std::string level = dir + "/map/1/1/1.txt";
    std::ofstream(level) << editor::levelFileText(1, 5, kDense, "0;0;0");
    Res::initRes(0);
    Res::getInstance()->joinSoundThread();

    app_ = MyApp::getInstance();
    eng::Director::instance().runWithScene(app_);
    app_->switchScreen(SetupMapScreen::create(level, 1));
    for (int i = 0; i < 30; ++i) step();
  }

  void step() { eng::Director::instance().mainLoop(1.0f / 60); }
  void submit() { target_.renderer->drawScene(app_, eng::Size(kOutW, kOutH)); }
  void rasterise() { SDL_RenderFlush(target_.sdl); }
  const eng::Renderer::Stats& stats() const { return target_.renderer->lastFrameStats(); }
  SetupMapScreen* boardEditor() const { return dynamic_cast<SetupMapScreen*>(app_->getCurrentScreen()); }

 private:
  RunFolder folder_{"pebbleway-editor-bench"};  // the game's writable folder for this run
  SoftwareTarget target_{kOutW, kOutH};
  MyApp* app_ = nullptr;
};

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

void BM_EditorFrameWhileSolving(benchmark::State& state) {
  static Stage s;
  SetupMapScreen* editorScreen = s.boardEditor();
  if (!editorScreen) {
    state.SkipWithError("the board editor did not open");
    return;
  }
  editorScreen->saveData();
  std::vector<double> frames;
  int answers = 0;
  bool searchEveryFrame = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!editorScreen->solveCheck.busy()) {
      ++answers;
      editorScreen->saveData();
    }
    searchEveryFrame = searchEveryFrame && editorScreen->solveCheck.busy();
    s.step();
    s.submit();
    const auto t1 = Clock::now();
    state.SetIterationTime(ms(t0, t1) / 1000);
    frames.push_back(ms(t0, t1));
    s.rasterise();
  }
  editorScreen->solveCheck.cancel();
  std::sort(frames.begin(), frames.end());
  state.counters["frame_max_ms"] = frames.back();
  state.counters["frame_p99_ms"] = frames[frames.size() * 99 / 100];
  state.counters["frame_median_ms"] = frames[frames.size() / 2];
  state.counters["search_ran_throughout"] = searchEveryFrame;
  state.counters["answers"] = answers;
  state.counters["sprites"] = s.stats().sprites;
}
BENCHMARK(BM_EditorFrameWhileSolving)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
