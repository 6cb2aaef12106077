#pragma once
// A sound output that records what the game asks of it, for the tests of
// the screens and dialogs that play sounds.
#include <filesystem>
#include <string>
#include <vector>

#include "res/sound_output.h"

namespace test_sound {

// Effects by the name of their file ("click_button.mp3"), stops by play id.
class SoundLog : public SoundOutput {
 public:
  unsigned playEffect(const std::string& file, bool, float, float, float) override {
    calls.push_back("play " + std::filesystem::path(file).filename().string());
    return ++lastId;
  }
  void stopEffect(unsigned id) override { calls.push_back("stop " + std::to_string(id)); }
  void stopAllEffects() override { calls.push_back("stop all"); }
  void playMusic(const std::string&, bool) override {}
  void pauseMusic() override {}
  void resumeMusic() override {}
  void stopMusic() override {}
  bool isMusicPlaying() override { return false; }
  void stopAll2d() override {}
  void play2d(const std::string&, bool, float) override {}
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
  std::vector<std::string> calls;
  unsigned lastId = 0;
};

}  // namespace test_sound
