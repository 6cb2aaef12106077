/*
 * Plays effects, newer-player sounds and one music track through the mix wrappers, opening the
 * device on the first call that needs it. A sound goes through ensureOpen, then chunkFor, which
 * caches decoded chunks by resolved path, then to a voice in its player's own group. That voice's
 * slot in channelIds_ takes the play id, and later stop and query calls search the table, so an id
 * overwritten by a newer sound matches nothing. shutdown releases it all and returns the state to
 * Closed.
 */
#include "eng/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "eng/audio/mixer_library.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace eng {
namespace {

// Voices 0..7 belong to the newer player, the rest to effects; they are kept
// apart so that clearing one player never cuts the other's sounds.
constexpr int kFirst2d = 0;
constexpr int kLast2d = 7;
constexpr int kFirstEffect = 8;
constexpr int kLastEffect = 39;
constexpr int kChannels = kLastEffect + 1;
constexpr int kGroup2d = 2;
constexpr int kGroupEffect = 1;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Scales 0..1 to the mixer's 0..128 and rounds to the nearest step: 0.5 gives 64, and 0.3 gives
// 38.4, which becomes 38.
int mixVolume(float v) { return static_cast<int>(clamp01(v) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

Audio& Audio::instance() {
  static Audio audio;
  return audio;
}

Audio::~Audio() {
  // This object is static and may outlive SDL's audio; the SDL_WasInit check then skips the mixer
  // calls.
  if (state_ == State::Open && SDL_WasInit(SDL_INIT_AUDIO)) shutdown();
}

bool Audio::available() { return ensureOpen(nullptr, ""); }

// Makes one attempt to get from Closed to Open. Failed is remembered, so later calls do not try
// the device again until shutdown resets the state. `what` names the ignored call in the log;
// null, as available() passes, leaves that line out.
bool Audio::ensureOpen(const char* what, const std::string& file) {
  if (state_ == State::Closed) {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log("audio: no sound device (%s); sound stays off", SDL_GetError());
      state_ = State::Failed;
    } else if (!mix::load(why)) {
      log("audio: no sound library (%s); sound stays off", why.c_str());
      // Each failure undoes what was started before it: here the audio subsystem, further down the
      // mixer as well.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      state_ = State::Failed;
    } else {
      mix::Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // a missing decoder only limits formats
      if (mix::OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no sound device (%s); sound stays off", Mix_GetError());
        mix::Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = State::Failed;
      } else {
        mix::AllocateChannels(kChannels);
        // Reserved voices are left out when the mixer picks a voice for itself; the two groups
        // below are what the players choose from.
        mix::ReserveChannels(kLast2d + 1);
        mix::GroupChannels(kFirst2d, kLast2d, kGroup2d);
        mix::GroupChannels(kFirstEffect, kLastEffect, kGroupEffect);
        channelIds_.assign(kChannels, 0);
        channelGain_.assign(kChannels, 1.0f);
        // A volume set while the device was closed was only stored, so the music gets it now.
        // Effects get theirs as each one starts.
        mix::VolumeMusic(mixVolume(musicVolume_));
        state_ = State::Open;
      }
    }
  }
  if (state_ == State::Open) return true;
  if (what) log("audio: no sound device, %s ignored%s%s", what, file.empty() ? "" : ": ", file.c_str());
  return false;
}

std::string Audio::resolve(const std::string& file) const { return Files::instance().fullPath(file); }

Mix_Chunk* Audio::chunkFor(const std::string& file) {
  std::string path = resolve(file);
  if (path.empty() || !Files::instance().exists(path)) {
    log("audio: no such sound file \"%s\"", file.c_str());
    return nullptr;
  }
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = mix::LoadWAV(path.c_str());
  if (!chunk) {
    log("audio: can not decode %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[path] = chunk;
  return chunk;
}

// Id 0 marks an empty slot, so it is refused before the search. The table itself is empty until
// the device has opened.
int Audio::channelOf(unsigned id, int first, int last) const {
  if (id == 0 || channelIds_.empty()) return -1;
  for (int ch = first; ch <= last; ++ch) {
    if (channelIds_[ch] == id) return ch;
  }
  return -1;
}

// The voice's own gain times the shared effects volume: 0.5 and 0.5 give 0.25, which is 32 of 128.
// Keeping the gain per voice lets setEffectsVolume rescale sounds that are already playing.
void Audio::applyEffectVolume(int channel) {
  mix::Volume(channel, mixVolume(channelGain_[channel] * effectsVolume_));
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  if (!ensureOpen("playEffect", file)) return 0;
  Mix_Chunk* chunk = chunkFor(file);
  if (!chunk) return 0;
  if (pitch != 1.0f && !pitchWarned_) {
    log("audio: pitch changes are not supported; effects play at their own pitch");
    pitchWarned_ = true;
  }
  // Unlike play2d, a full group gives up no running sound; the new effect is dropped.
  int ch = mix::GroupAvailable(kGroupEffect);
  if (ch < 0) {
    log("audio: every effect voice is busy, %s not played", file.c_str());
    return 0;
  }
  // Volume and panning go on the voice before it starts, so no sample plays
  // at the previous sound's settings.
  channelGain_[ch] = clamp01(gain);
  applyEffectVolume(ch);
  float p = std::clamp(pan, -1.0f, 1.0f);
  // Only the side away from the pan is lowered: pan 0.5 gives left 127 and right 255, pan -1 gives
  // left 255 and right 0.
  mix::SetPanning(ch, static_cast<Uint8>(255 * (p > 0 ? 1 - p : 1)), static_cast<Uint8>(255 * (p < 0 ? 1 + p : 1)));
  if (mix::PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    log("audio: can not play %s: %s", file.c_str(), Mix_GetError());
    return 0;
  }
  unsigned id = nextId_++;
  // 0 means that nothing played, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  channelIds_[ch] = id;
  return id;
}

void Audio::stopEffect(unsigned id) {
  if (state_ != State::Open) return;
  int ch = channelOf(id, kFirstEffect, kLastEffect);
  if (ch < 0) return;
  mix::HaltChannel(ch);
  channelIds_[ch] = 0;
}

bool Audio::isEffectPlaying(unsigned id) const {
  if (state_ != State::Open) return false;
  int ch = channelOf(id, kFirstEffect, kLastEffect);
  // A sound that ends by itself leaves its id in the slot, so the voice must be asked as well.
  return ch >= 0 && mix::Playing(ch) && !mix::Paused(ch);
}

void Audio::stopAllEffects() {
  if (state_ != State::Open) return;
  mix::HaltGroup(kGroupEffect);
  std::fill(channelIds_.begin() + kFirstEffect, channelIds_.begin() + kLastEffect + 1, 0u);
}

void Audio::pauseAll() {
  if (state_ == State::Open) mix::Pause(-1);
}

void Audio::resumeAll() {
  if (state_ == State::Open) mix::Resume(-1);
}

void Audio::preloadEffect(const std::string& file) {
  if (ensureOpen("preloadEffect", file)) chunkFor(file);
}

void Audio::unloadEffect(const std::string& file) {
  if (state_ != State::Open) return;
  auto it = chunks_.find(resolve(file));
  if (it == chunks_.end()) return;
  // Both players share the chunk cache, so all voices are searched. Each one holding this chunk is
  // halted and loses its id before the memory goes.
  for (int ch = 0; ch < kChannels; ++ch) {
    if (mix::GetChunk(ch) == it->second) {
      mix::HaltChannel(ch);
      channelIds_[ch] = 0;
    }
  }
  mix::FreeChunk(it->second);
  chunks_.erase(it);
}

void Audio::playMusic(const std::string& file, bool loop) {
  if (!ensureOpen("playMusic", file)) return;
  std::string path = resolve(file);
  if (path.empty() || !Files::instance().exists(path)) {
    log("audio: no such music file \"%s\"", file.c_str());
    return;
  }
  // The loaded track is reused when the path is the same. Otherwise the old one is halted and
  // freed first, and a failed load leaves the name empty, so the next call tries again.
  if (!music_ || musicFile_ != path) {
    mix::HaltMusic();
    if (music_) mix::FreeMusic(music_);
    music_ = mix::LoadMUS(path.c_str());
    musicFile_ = music_ ? path : "";
    if (!music_) {
      log("audio: can not decode music %s: %s", path.c_str(), Mix_GetError());
      return;
    }
  }
  mix::VolumeMusic(mixVolume(musicVolume_));
  // For music the mixer counts plays, so 1 means once; for chunks it counts repeats, and 0 means
  // once.
  if (mix::PlayMusic(music_, loop ? -1 : 1) != 0) log("audio: can not play music %s: %s", path.c_str(), Mix_GetError());
}

void Audio::pauseMusic() {
  if (state_ == State::Open) mix::PauseMusic();
}

void Audio::resumeMusic() {
  if (state_ == State::Open) mix::ResumeMusic();
}

void Audio::stopMusic(bool releaseData) {
  if (state_ != State::Open) return;
  mix::HaltMusic();
  if (releaseData && music_) {
    mix::FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
  }
}

bool Audio::isMusicPlaying() const {
  // The mixer still reports paused music as playing, hence the second question.
  return state_ == State::Open && mix::PlayingMusic() && !mix::PausedMusic();
}

float Audio::musicVolume() const { return musicVolume_; }

void Audio::setMusicVolume(float v) {
  musicVolume_ = clamp01(v);
  if (state_ == State::Open) mix::VolumeMusic(mixVolume(musicVolume_));
}

float Audio::effectsVolume() const { return effectsVolume_; }

void Audio::setEffectsVolume(float v) {
  effectsVolume_ = clamp01(v);
  if (state_ != State::Open) return;
  for (int ch = kFirstEffect; ch <= kLastEffect; ++ch) applyEffectVolume(ch);
}

// Shares the chunk cache and the id counter with effects, but its loudness is `volume` alone,
// untouched by effectsVolume_.
int Audio::play2d(const std::string& file, bool loop, float volume) {
  if (!ensureOpen("play2d", file)) return 0;
  Mix_Chunk* chunk = chunkFor(file);
  if (!chunk) return 0;
  int ch = mix::GroupAvailable(kGroup2d);
  if (ch < 0) ch = mix::GroupOldest(kGroup2d);  // a full player gives up its oldest sound
  if (ch < 0) return 0;
  // A voice taken from the oldest sound is still playing, and would otherwise be heard with the
  // new volume and panning.
  mix::HaltChannel(ch);
  mix::Volume(ch, mixVolume(volume));
  mix::SetPanning(ch, 255, 255);
  if (mix::PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    log("audio: can not play %s: %s", file.c_str(), Mix_GetError());
    return 0;
  }
  unsigned id = nextId_++;
  if (nextId_ == 0 || nextId_ > 0x7fffffffu) nextId_ = 1;
  channelIds_[ch] = id;
  return static_cast<int>(id);
}

int Audio::playOnly2d(const std::string& file, bool loop, float volume) {
  stopAll2d();
  return play2d(file, loop, volume);
}

void Audio::stopAll2d() {
  if (state_ != State::Open) return;
  mix::HaltGroup(kGroup2d);
  std::fill(channelIds_.begin() + kFirst2d, channelIds_.begin() + kLast2d + 1, 0u);
}

bool Audio::is2dPlaying(int id) const {
  if (state_ != State::Open || id <= 0) return false;
  int ch = channelOf(static_cast<unsigned>(id), kFirst2d, kLast2d);
  return ch >= 0 && mix::Playing(ch) && !mix::Paused(ch);
}

// Sounds are halted, then freed, while the mixer is still open. The tables are cleared in every
// state, and Failed also becomes Closed, so the next call tries the device again.
void Audio::shutdown() {
  if (state_ == State::Open) {
    mix::HaltChannel(-1);
    mix::HaltMusic();
    for (auto& entry : chunks_) mix::FreeChunk(entry.second);
    if (music_) mix::FreeMusic(music_);
    mix::CloseAudio();
    mix::Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  chunks_.clear();
  music_ = nullptr;
  musicFile_.clear();
  channelIds_.clear();
  channelGain_.clear();
  state_ = State::Closed;
}

}  // namespace eng
