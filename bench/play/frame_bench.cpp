// The play screen's own costs. One frame while the ball rolls along a solved
// route, and one while a finger drags a tile: the engine's update (input,
// actions, the path runner, skeletons, particles) and the draw submission
// (scene walk, transforms, batching), on SDL's software renderer behind a
// hidden window. SDL rasterises the queued triangles only on flush, which is
// kept out of the timed part. The board is the 4 x 4 level with three stars
// used by the play tests; when the run ends the level is built and solved
// again outside the timing. Then the level build (`readData` of a 5 x 5
// level, tile sprites and all) and the page lookup of level 420.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "shared/run_folder.h"
#include "shared/software_target.h"
#include "app/my_app.h"
#include "core/level_pages.h"
#include "eng/app/director.h"
#include "eng/base/view.h"
#include "eng/base/random.h"
#include "eng/event/touch.h"
#include "eng/scene/layer.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/render/renderer.h"
#include "net/page_store.h"
#include "play/play_screen.h"
#include "res/res.h"

namespace {

constexpr int kOutW = 216, kOutH = 384;  // a fifth of the design size: submission is the same at any size
const char* kStarBoard = ";4;68,12,18,0,0,0,14,0,0,76,16,0,3,0,0,2;0,1,2,6,10,9;2,5,9,4,6,2;68,12,18,14";

class Stage {
 public:
  Stage() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const std::string dir = folder_.str();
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
    for (int i = 0; i < 600 && !screen_->ballRun().runner(); ++i) step();
  }
  bool running() const { return screen_->ballRun().runner() != nullptr; }
  PlayScreen* screen() const { return screen_; }

  // The star board again with the characters on, the finger down on the
  // movable tile at (0, 1) whose column is free below it.
  void startDrag() {
    screen_->readData(421);
    for (int i = 0; i < 30; ++i) step();
    dragFrom_ = screen_->board().node()->convertToWorldSpace(screen_->board().view().cellPosition(1));
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchDown, 0, dragFrom_});
    step();
  }
  // The finger moves along the column, down and back again.
  void queueDragMove(int frame) {
    const float offset = 120.0f * std::fabs(std::sin(frame * 0.05f));
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchMove, 0, dragFrom_ - eng::Vec2(0, offset)});
  }
  void endDrag() {
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchUp, 0, dragFrom_});
    step();
  }

  void step() { eng::Director::instance().mainLoop(1.0f / 60); }
  void submit() { target_.renderer->drawScene(app_, eng::Size(kOutW, kOutH)); }
  void rasterise() { SDL_RenderFlush(target_.sdl); }
  const eng::Renderer::Stats& stats() const { return target_.renderer->lastFrameStats(); }

 private:
  RunFolder folder_{"pebbleway-play-bench"};  // the game's writable folder for this run
  SoftwareTarget target_{kOutW, kOutH};
  MyApp* app_ = nullptr;
  PlayScreen* screen_ = nullptr;
  eng::Vec2 dragFrom_;
};

Stage& stage() {
  static Stage s;
  return s;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct FrameFigures {
  double update = 0, draw = 0;
  int maxCalls = 0, maxSprites = 0;
  void add(Stage& s, Clock::time_point t0, Clock::time_point t1, Clock::time_point t2) {
    update += seconds(t0, t1);
    draw += seconds(t1, t2);
    s.rasterise();
    maxCalls = std::max(maxCalls, s.stats().drawCalls);
    maxSprites = std::max(maxSprites, s.stats().sprites);
  }
  void report(benchmark::State& state, Stage& s) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["update_ms"] = update / n * 1000;
    state.counters["submit_ms"] = draw / n * 1000;
    state.counters["frame_ms"] = (update + draw) / n * 1000;
    state.counters["draw_calls_max"] = maxCalls;
    state.counters["draw_calls_last"] = s.stats().drawCalls;
    state.counters["sprites_max"] = maxSprites;
  }
};

void BM_PlayFrameDuringBallRun(benchmark::State& state) {
  Stage& s = stage();
  s.restart();
  FrameFigures f;
  for (auto _ : state) {
    if (!s.running()) s.restart();
    auto t0 = Clock::now();
    s.step();
    auto t1 = Clock::now();
    s.submit();
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t0, t2));
    f.add(s, t0, t1, t2);
  }
  f.report(state, s);
}
BENCHMARK(BM_PlayFrameDuringBallRun)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameDuringDrag(benchmark::State& state) {
  Stage& s = stage();
  s.startDrag();
  FrameFigures f;
  int frame = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    s.queueDragMove(++frame);
    s.step();
    auto t1 = Clock::now();
    s.submit();
    auto t2 = Clock::now();
    state.SetIterationTime(seconds(t0, t2));
    f.add(s, t0, t1, t2);
  }
  s.endDrag();
  f.report(state, s);
}
BENCHMARK(BM_PlayFrameDuringDrag)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// The first packaged level on a 5 x 5 board, and another one, so that every
// build also stores a new "level last started" as a real start does.
std::pair<int, int> fiveByFiveLevels() {
  int first = 0;
  for (int level = 1; level <= core::kPackagedPages * core::kLevelsPerPage; ++level) {
    const std::string record = net::PageStore::instance().levelRecord(level);
    if (record.compare(0, 3, ";5;") != 0) continue;
    if (!first) first = level;
    else return {first, level};
  }
  return {first, first};
}

void BM_ReadDataFiveByFive(benchmark::State& state) {
  Stage& s = stage();
  const auto [a, b] = fiveByFiveLevels();
  if (!a) {
    state.SkipWithError("no 5 x 5 level among the packaged pages");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    const int level = (i++ % 2) ? b : a;
    auto t0 = Clock::now();
    s.screen()->readData(level);
    auto t1 = Clock::now();
    state.SetIterationTime(seconds(t0, t1));
    if (s.screen()->board().size() != 5) {
      state.SkipWithError("the level did not build");
      break;
    }
    state.PauseTiming();
    s.step();  // the frame after a build drops what the build let go
    state.ResumeTiming();
  }
  state.counters["level"] = a;
}
BENCHMARK(BM_ReadDataFiveByFive)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_PageLookupLevel420(benchmark::State& state) {
  stage();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string record = net::PageStore::instance().levelRecord(420);
    bytes = record.size();
    benchmark::DoNotOptimize(record.data());
  }
  if (bytes == 0) state.SkipWithError("level 420 has no record");
}
BENCHMARK(BM_PageLookupLevel420)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
