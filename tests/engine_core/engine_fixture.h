#pragma once
// A running empty scene on the fake clock, torn down after each test.
#include <gtest/gtest.h>

#include "eng/app/director.h"
#include "eng/scene/scene.h"

namespace testing_support {

constexpr float kFrame = 1.0f / 60;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::instance().reset();
    scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
  }
  void TearDown() override { eng::Director::instance().reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  eng::Scene* scene = nullptr;
};

}  // namespace testing_support
