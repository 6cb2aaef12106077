/*
 * Passes each sound request straight to the engine's single audio instance, unless a replacement
 * output has been set, which then receives the requests instead.
 */
#include "res/sound_output.h"

#include "eng/audio/audio.h"

namespace {

class EngineSoundOutput : public SoundOutput {
 public:
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
    return eng::Audio::instance().playEffect(file, loop, pitch, pan, gain);
  }
  void stopEffect(unsigned id) override { eng::Audio::instance().stopEffect(id); }
  void stopAllEffects() override { eng::Audio::instance().stopAllEffects(); }
  void playMusic(const std::string& file, bool loop) override { eng::Audio::instance().playMusic(file, loop); }
  void pauseMusic() override { eng::Audio::instance().pauseMusic(); }
  void resumeMusic() override { eng::Audio::instance().resumeMusic(); }
  void stopMusic() override { eng::Audio::instance().stopMusic(false); }
  bool isMusicPlaying() override { return eng::Audio::instance().isMusicPlaying(); }
  void stopAll2d() override { eng::Audio::instance().stopAll2d(); }
  void play2d(const std::string& file, bool loop, float volume) override {
    eng::Audio::instance().play2d(file, loop, volume);
  }
  // Called only for its side effect of opening the device; the answer is dropped.
  void openDevice() override { eng::Audio::instance().available(); }
};

EngineSoundOutput engineOutput;
// Not owned and never deleted here: a replacement must outlive its use, or be unset with nullptr
// first.
SoundOutput* current = nullptr;

}  // namespace

// Chosen afresh at each call, so a reference held across setSoundOutput still names the earlier
// output.
SoundOutput& soundOutput() { return current ? *current : engineOutput; }

void setSoundOutput(SoundOutput* output) { current = output; }
