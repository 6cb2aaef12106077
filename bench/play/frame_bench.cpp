// One frame of the play screen while the ball rolls along a solved route:
// the engine's update (actions, the path runner, skeletons, particles) and
// the draw submission (scene walk, transforms, batching), on SDL's software
// renderer behind a hidden window. SDL rasterises the queued triangles only
// on flush, which is kept out of the timed part. The board is the 4 x 4
// level with three stars used by the play tests; when the run ends the
// level is built and solved again outside the timing.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/my_app.h"
#include "core/level_pages.h"
#include "eng/app/director.h"
#include "eng/app/view.h"
#include "eng/base/random.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/render/renderer.h"
#include "play/play_screen.h"
#include "res/res.h"

namespace {

constexpr int kOutW = 216, kOutH = 384;  // a fifth of the design size: submission is the same at any size
const char* kStarBoard = ";4;68,12,18,0,0,0,14,0,0,76,16,0,3,0,0,2;0,1,2,6,10,9;2,5,9,4,6,2;68,12,18,14";

class Stage {
 public:
  Stage() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    window_ = SDL_CreateWindow("bench", 0, 0, kOutW, kOutH, SDL_WINDOW_HIDDEN);
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    renderer_ = new eng::Renderer(sdl_);

    std::string dir = (std::filesystem::temp_directory_path() / "pebbleway-play-bench").string();
    std::filesystem::create_directories(dir);
    eng::Files::instance().setWritablePath(dir);
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    eng::Store::instance().open(dir + "/store.db");
    eng::Store::instance().setBool("key_policy_x", true);
    std::ofstream(dir + "/page_21.txt") << core::formatPage({kStarBoard});
    Res::initRes(0);
    Res::getInstance()->joinSoundThread();
    eng::seedSharedRandom(5);

    app_ = MyApp::getInstance();
    eng::Director::instance().runWithScene(app_);
    screen_ = PlayScreen::create(1);
    app_->switchScreen(screen_);
    step();
    restart();
  }

  // Builds the level again and lets it solve until the ball is rolling.
  void restart() {
    screen_->readData(421);
    for (int i = 0; i < 30; ++i) step();  // the characters come on
    screen_->checkFinishGame();
    for (int i = 0; i < 600 && !screen_->runner; ++i) step();
  }
  bool running() const { return screen_->runner != nullptr; }

  void step() { eng::Director::instance().mainLoop(1.0f / 60); }
  void submit() { renderer_->drawScene(app_, eng::Size(kOutW, kOutH)); }
  void rasterise() { SDL_RenderFlush(sdl_); }
  const eng::Renderer::Stats& stats() const { return renderer_->lastFrameStats(); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  eng::Renderer* renderer_ = nullptr;  // lives as long as the process
  MyApp* app_ = nullptr;
  PlayScreen* screen_ = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_PlayFrameDuringBallRun(benchmark::State& state) {
  Stage& s = stage();
  int maxCalls = 0;
  double update = 0, draw = 0;
  for (auto _ : state) {
    if (!s.running()) s.restart();
    auto t0 = Clock::now();
    s.step();
    auto t1 = Clock::now();
    s.submit();
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t0, t2));
    update += seconds(t0, t1);
    draw += seconds(t1, t2);
    s.rasterise();
    maxCalls = std::max(maxCalls, s.stats().drawCalls);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["update_ms"] = update / n * 1000;
  state.counters["submit_ms"] = draw / n * 1000;
  state.counters["draw_calls_max"] = maxCalls;
  state.counters["draw_calls_last"] = s.stats().drawCalls;
}
BENCHMARK(BM_PlayFrameDuringBallRun)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
