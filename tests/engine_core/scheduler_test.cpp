/*
 * Steps the scheduler frame by frame through the engine fixture and looks at what the callbacks
 * recorded. The timer tests hang a node in the fixture's scene and let frames(n) move time on,
 * sixty frames to the second; the queue test hands its callback to the scheduler directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "eng/time/scheduler.h"

namespace {

using testing_support::EngineTest;

class SchedulerTest : public EngineTest {};

TEST_F(SchedulerTest, IntervalCallbacksGetTheRealElapsedTime) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  std::vector<float> dts;
  n->schedule([&](float dt) { dts.push_back(dt); }, 0.1f, "tenth");
  frames(60);
  // 0.1 s is six frames, so sixty frames give ten firings.
  ASSERT_EQ(dts.size(), 10u);
  for (float dt : dts) EXPECT_NEAR(dt, 0.1f, 1e-4);
}

TEST_F(SchedulerTest, FastTimerFiresAtMostOnceAFrameAndKeepsItsRate) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  int count = 0;
  float total = 0;
  n->schedule([&](float dt) { ++count; total += dt; }, 0.025f, "tick");
  frames(60);
  // The phase carries over between firings, so a second gives 40.
  EXPECT_EQ(count, 40);
  EXPECT_NEAR(total, 1.0f, 0.02f);
}

TEST_F(SchedulerTest, OnceWithDelayAndRepeatCounts) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  int once = 0, repeated = 0;
  n->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
  // The 2 counts repeats after the first firing, which makes three in all.
  n->schedule([&](float) { ++repeated; }, 0.1f, 2, 0, "three");
  // 29 frames are about 0.483 s, just short of the delay; the thirtieth reaches 0.5 s.
  frames(29);
  EXPECT_EQ(once, 0);
  frames(1);
  EXPECT_EQ(once, 1);
  frames(60);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 3);
  EXPECT_FALSE(n->isScheduled("three"));
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameAndCallbacksMayUnscheduleThemselves) {
  struct Ticker : eng::Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto* t = new Ticker();
  t->autorelease();
  scene->addChild(t);
  t->scheduleUpdate();
  int selfStop = 0;
  // Interval 0 fires each frame, and the second firing removes the timer from inside its own
  // callback.
  t->schedule([&](float) { if (++selfStop == 2) t->unschedule("self"); }, 0, "self");
  frames(5);
  EXPECT_EQ(t->updates, 5);
  EXPECT_EQ(selfStop, 2);
  t->unscheduleUpdate();
  frames(2);
  EXPECT_EQ(t->updates, 5);
}

TEST_F(SchedulerTest, MainThreadQueueRunsAtTheNextFrame) {
  int ran = 0;
  eng::Scheduler::instance().performInMainThread([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  frames(1);
  EXPECT_EQ(ran, 1);
}

}  // namespace
