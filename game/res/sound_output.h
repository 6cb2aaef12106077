#pragma once
// The part of the engine's audio the sound functions use, behind a small
// interface so that tests can watch what the functions ask for.
#include <string>

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void playMusic(const std::string& file, bool loop) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void stopMusic() = 0;  // keeps the track loaded
  virtual bool isMusicPlaying() = 0;
  virtual void stopAll2d() = 0;
  virtual void play2d(const std::string& file, bool loop, float volume) = 0;
  // Opens the sound device without playing: a browser lets it start only
  // inside a touch, so a sound skipped there still opens it.
  virtual void openDevice() {}
};

// The engine's audio unless replaced.
SoundOutput& soundOutput();
// Replaces the output; nullptr goes back to the engine's audio.
void setSoundOutput(SoundOutput* output);
