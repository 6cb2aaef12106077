// One frame of the engine's update with many nodes each running an action:
// the cost of the action manager and scheduler per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "eng/app/director.h"
#include "eng/scene/scene.h"
#include "eng/time/actions.h"
#include "eng/time/scheduler.h"

namespace {

void BM_FrameUpdate2000Actions(benchmark::State& state) {
  eng::Director& d = eng::Director::instance();
  d.reset();
  eng::Scene* scene = eng::Scene::create();
  d.runWithScene(scene);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    // Endless work so every frame steps every action.
    n->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(0.5f, {10, 0}), eng::MoveBy::create(0.5f, {-10, 0}))));
  }
  d.mainLoop(1.0f / 60);
  for (auto _ : state) d.mainLoop(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * count);
  d.reset();
}
BENCHMARK(BM_FrameUpdate2000Actions)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_FrameUpdateScheduledNodes(benchmark::State& state) {
  eng::Director& d = eng::Director::instance();
  d.reset();
  eng::Scene* scene = eng::Scene::create();
  d.runWithScene(scene);
  int calls = 0;
  for (int i = 0; i < 2000; ++i) {
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    n->schedule([&calls](float) { ++calls; }, 0.025f, "tick");
  }
  for (auto _ : state) d.mainLoop(1.0f / 60);
  benchmark::DoNotOptimize(calls);
  d.reset();
}
BENCHMARK(BM_FrameUpdateScheduledNodes)->Unit(benchmark::kMillisecond);

// A frame in which 10,000 nodes each stop their own actions (a screen taking
// its hint pieces down, say): each stop must cost what that node runs, not
// what every node runs.
void BM_FrameStopActionsOf10000Nodes(benchmark::State& state) {
  eng::Director& d = eng::Director::instance();
  d.reset();
  eng::Scene* scene = eng::Scene::create();
  d.runWithScene(scene);
  const int count = static_cast<int>(state.range(0));
  std::vector<eng::Node*> nodes;
  for (auto _ : state) {
    state.PauseTiming();
    nodes.clear();
    for (int i = 0; i < count; ++i) {
      eng::Node* n = eng::Node::create();
      scene->addChild(n);
      n->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, 90)));
      nodes.push_back(n);
    }
    d.mainLoop(1.0f / 60);
    state.ResumeTiming();
    eng::Scheduler::instance().performInMainThread([&nodes] {
      for (eng::Node* n : nodes) n->stopAllActions();
    });
    d.mainLoop(1.0f / 60);
    state.PauseTiming();
    if (nodes.front()->getNumberOfRunningActions() != 0) state.SkipWithError("actions still running after the stop");
    scene->removeAllChildren();
    d.mainLoop(1.0f / 60);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  d.reset();
}
BENCHMARK(BM_FrameStopActionsOf10000Nodes)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
