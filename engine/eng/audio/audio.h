#pragma once
// Sound on SDL2_mixer: short effects with play ids, one background music
// track, and the "newer player", a second small player with its own voices
// and volumes that the game clears before each of its sounds.
//
// The device is opened on first use. When no device opens (no sound card, a
// bad SDL_AUDIODRIVER) every call is a logged no-op that returns 0, so the
// game runs silently instead of failing. Headless runs use SDL's dummy
// driver, which plays (inaudibly) in real time. Main thread only.
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class Audio {
 public:
  static Audio& instance();

  // Opens the device when needed; false when there is none.
  bool available();

  // Returns the play id, 0 when nothing played (no device, missing or
  // undecodable file, every effect voice busy). Pitch other than 1 is not
  // offered by the mixer and is ignored with a log line; pan runs from -1
  // (left) to 1 (right); gain scales the effects volume.
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                      float gain = 1);
  void stopEffect(unsigned id);  // an id that already ended stops nothing
  bool isEffectPlaying(unsigned id) const;
  void stopAllEffects();
  // Every effect and newer-player sound; the music has its own pause.
  void pauseAll();
  void resumeAll();
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);

  void playMusic(const std::string& file, bool loop = true);
  void pauseMusic();
  void resumeMusic();
  // Keeps the decoded track unless asked, so playing it again is cheap.
  void stopMusic(bool releaseData = false);
  bool isMusicPlaying() const;  // playing and not paused
  float musicVolume() const;
  void setMusicVolume(float v);  // clamped to [0, 1]
  float effectsVolume() const;
  void setEffectsVolume(float v);  // clamped to [0, 1]

  // The newer player. play2d plays alongside its other sounds at `volume`
  // (0..1, independent of the effects volume); playOnly2d first stops all of
  // the newer player's sounds, which is how the game uses it. 0 when nothing
  // played.
  int play2d(const std::string& file, bool loop, float volume);
  int playOnly2d(const std::string& file, bool loop, float volume);
  void stopAll2d();
  bool is2dPlaying(int id) const;

  // Stops everything and closes the device; the next call opens it again.
  void shutdown();

  ~Audio();

 private:
  Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  enum class State { Closed, Open, Failed };
  bool ensureOpen(const char* what, const std::string& file);
  Mix_Chunk* chunkFor(const std::string& file);
  std::string resolve(const std::string& file) const;
  int channelOf(unsigned id, int first, int last) const;
  void applyEffectVolume(int channel);

  State state_ = State::Closed;
  std::map<std::string, Mix_Chunk*> chunks_;  // keyed by resolved path
  Mix_Music* music_ = nullptr;
  std::string musicFile_;
  std::vector<unsigned> channelIds_;  // play id on each voice, 0 when none
  std::vector<float> channelGain_;
  unsigned nextId_ = 1;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  bool pitchWarned_ = false;
};

}  // namespace eng
