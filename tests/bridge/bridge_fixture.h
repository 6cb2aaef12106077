#pragma once
// What the bridge and host tests share: a running empty scene on the fake
// clock, a scratch writable directory with its own store, the log lines, a
// sound output that records music calls, and a clean host registry and
// video bridge before every test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/adv_helper.h"
#include "bridge/host_registry.h"
#include "bridge/remote_version.h"
#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/scene/scene.h"
#include "res/sound.h"
#include "res/sound_output.h"
#include "shared/temp_dir.h"

namespace bridge_test {

constexpr float kFrame = 1.0f / 60;

using test_scratch::TempDir;

class MusicRecorder : public SoundOutput {
 public:
  unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void playMusic(const std::string&, bool) override { calls.push_back("play"); }
  void pauseMusic() override { calls.push_back("pause"); }
  void resumeMusic() override { calls.push_back("resume"); }
  void stopMusic() override { calls.push_back("stop"); }
  bool isMusicPlaying() override { return false; }
  void stopAll2d() override {}
  void play2d(const std::string&, bool, float) override {}
  std::vector<std::string> calls;
};

class BridgeTest : public ::testing::Test {
 protected:
  // Before the members of derived fixtures, which may register host methods.
  BridgeTest() { bridge::HostRegistry::instance().clear(); }

  void SetUp() override {
    eng::Director::instance().reset();
    scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
    eng::Files::instance().setWritablePath(dir.path());
    ASSERT_TRUE(eng::Store::instance().open(dir / "store.db"));
    bridge::setRemoteVersionHandler(nullptr);
    AdvHelper::giftIds = {0};
    AdvHelper::mCountShowGift = 0;
    AdvHelper::mGiftDelegate = nullptr;
    AdvHelper::preparedIds.clear();
    setSoundOutput(&music);
    previousSink = eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    eng::setLogSink(previousSink);
    setSoundOutput(nullptr);
    bridge::HostRegistry::instance().clear();
    bridge::setRemoteVersionHandler(nullptr);
    AdvHelper::mGiftDelegate = nullptr;
    eng::Director::instance().reset();
    eng::Store::instance().close();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  bool logged(const std::string& line) const {
    for (const std::string& l : logLines)
      if (l == line) return true;
    return false;
  }
  int countLogged(const std::string& line) const {
    int n = 0;
    for (const std::string& l : logLines) n += l == line;
    return n;
  }

  TempDir dir;
  eng::Scene* scene = nullptr;
  MusicRecorder music;
  std::vector<std::string> logLines;
  eng::LogSink previousSink;
};

}  // namespace bridge_test
