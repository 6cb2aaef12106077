/*
 * Offers the SDL2_mixer functions the audio code uses under one namespace, whichever way the
 * library is reached. In an Emscripten build each wrapper calls the linked function directly.
 * Elsewhere load() binds a table of function pointers from the shared library, and the wrappers
 * call through that table. There load() has to succeed first: a wrapper whose pointer is null does
 * nothing, or returns 0 or nullptr.
 */
#include "eng/audio/mixer_library.h"

#include <SDL.h>

#include "eng/base/symbol_binder.h"


namespace eng::mix {

#if defined(__EMSCRIPTEN__)

// The mixer is linked into the program here, so there is nothing to open and no reason to report.
bool load(std::string&) { return true; }

// These wrappers have the same signatures as the table-based ones below, so Audio compiles
// unchanged against either set. A change to one set has to be made in the other too.
int OpenAudio(int frequency, Uint16 format, int channels, int chunksize) { return Mix_OpenAudio(frequency, format, channels, chunksize); }
int Init(int flags) { return Mix_Init(flags); }
void Quit() { Mix_Quit(); }
void CloseAudio() { Mix_CloseAudio(); }
int AllocateChannels(int numchans) { return Mix_AllocateChannels(numchans); }
int ReserveChannels(int num) { return Mix_ReserveChannels(num); }
int GroupChannels(int from, int to, int tag) { return Mix_GroupChannels(from, to, tag); }
int GroupAvailable(int tag) { return Mix_GroupAvailable(tag); }
int GroupOldest(int tag) { return Mix_GroupOldest(tag); }
int HaltGroup(int tag) { return Mix_HaltGroup(tag); }
int VolumeMusic(int volume) { return Mix_VolumeMusic(volume); }
int Volume(int channel, int volume) { return Mix_Volume(channel, volume); }
int SetPanning(int channel, Uint8 left, Uint8 right) { return Mix_SetPanning(channel, left, right); }
int PlayChannel(int channel, Mix_Chunk* chunk, int loops) { return Mix_PlayChannel(channel, chunk, loops); }
int HaltChannel(int channel) { return Mix_HaltChannel(channel); }
int Playing(int channel) { return Mix_Playing(channel); }
int Paused(int channel) { return Mix_Paused(channel); }
void Pause(int channel) { Mix_Pause(channel); }
void Resume(int channel) { Mix_Resume(channel); }
Mix_Chunk* GetChunk(int channel) { return Mix_GetChunk(channel); }
void FreeChunk(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }
Mix_Chunk* LoadWAV(const char* file) { return Mix_LoadWAV(file); }
Mix_Music* LoadMUS(const char* file) { return Mix_LoadMUS(file); }
void FreeMusic(Mix_Music* music) { Mix_FreeMusic(music); }
int HaltMusic() { return Mix_HaltMusic(); }
int PlayMusic(Mix_Music* music, int loops) { return Mix_PlayMusic(music, loops); }
void PauseMusic() { Mix_PauseMusic(); }
void ResumeMusic() { Mix_ResumeMusic(); }
int PlayingMusic() { return Mix_PlayingMusic(); }
int PausedMusic() { return Mix_PausedMusic(); }

#else

namespace {

// One pointer for each mixer function in use, null until bound. A C symbol's name carries no
// parameter types, so each type here has to be kept equal to the library's declaration by hand. A
// new function needs a member, a bind line in load() and a wrapper in both branches. Mix_GetError
// has no entry because SDL_mixer defines it as a macro for SDL_GetError.
struct Api {
  int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunksize) = nullptr;
  int (*Init)(int flags) = nullptr;
  void (*Quit)() = nullptr;
  void (*CloseAudio)() = nullptr;
  int (*AllocateChannels)(int numchans) = nullptr;
  int (*ReserveChannels)(int num) = nullptr;
  int (*GroupChannels)(int from, int to, int tag) = nullptr;
  int (*GroupAvailable)(int tag) = nullptr;
  int (*GroupOldest)(int tag) = nullptr;
  int (*HaltGroup)(int tag) = nullptr;
  int (*VolumeMusic)(int volume) = nullptr;
  int (*Volume)(int channel, int volume) = nullptr;
  int (*SetPanning)(int channel, Uint8 left, Uint8 right) = nullptr;
  int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops) = nullptr;
  int (*HaltChannel)(int channel) = nullptr;
  int (*Playing)(int channel) = nullptr;
  int (*Paused)(int channel) = nullptr;
  void (*Pause)(int channel) = nullptr;
  void (*Resume)(int channel) = nullptr;
  Mix_Chunk* (*GetChunk)(int channel) = nullptr;
  void (*FreeChunk)(Mix_Chunk* chunk) = nullptr;
  Mix_Chunk* (*LoadWAV)(const char* file) = nullptr;
  Mix_Music* (*LoadMUS)(const char* file) = nullptr;
  void (*FreeMusic)(Mix_Music* music) = nullptr;
  int (*HaltMusic)() = nullptr;
  int (*PlayMusic)(Mix_Music* music, int loops) = nullptr;
  void (*PauseMusic)() = nullptr;
  void (*ResumeMusic)() = nullptr;
  int (*PlayingMusic)() = nullptr;
  int (*PausedMusic)() = nullptr;
};

LazyLibrary<Api> library("libSDL2_mixer-2.0.so.0", "SDL2_mixer");
// Has to stay below `library`: globals in one file are initialised in the order they are written,
// so the object exists before its table is asked for.
const Api& api = library.api();

}  // namespace

// Audio::ensureOpen calls this before the other wrappers and logs `why` when it returns false. The
// lambda pairs each member with the name the library exports; the compiler cannot check the
// strings, so a wrong name shows up only at run time.
bool load(std::string& why) {
  return library.open(why, [](SymbolBinder& bind, Api& found) {
    bind(found.OpenAudio, "Mix_OpenAudio");
    bind(found.Init, "Mix_Init");
    bind(found.Quit, "Mix_Quit");
    bind(found.CloseAudio, "Mix_CloseAudio");
    bind(found.AllocateChannels, "Mix_AllocateChannels");
    bind(found.ReserveChannels, "Mix_ReserveChannels");
    bind(found.GroupChannels, "Mix_GroupChannels");
    bind(found.GroupAvailable, "Mix_GroupAvailable");
    bind(found.GroupOldest, "Mix_GroupOldest");
    bind(found.HaltGroup, "Mix_HaltGroup");
    bind(found.VolumeMusic, "Mix_VolumeMusic");
    bind(found.Volume, "Mix_Volume");
    bind(found.SetPanning, "Mix_SetPanning");
    bind(found.PlayChannel, "Mix_PlayChannel");
    bind(found.HaltChannel, "Mix_HaltChannel");
    bind(found.Playing, "Mix_Playing");
    bind(found.Paused, "Mix_Paused");
    bind(found.Pause, "Mix_Pause");
    bind(found.Resume, "Mix_Resume");
    bind(found.GetChunk, "Mix_GetChunk");
    bind(found.FreeChunk, "Mix_FreeChunk");
    bind(found.LoadWAV, "Mix_LoadWAV");
    bind(found.LoadMUS, "Mix_LoadMUS");
    bind(found.FreeMusic, "Mix_FreeMusic");
    bind(found.HaltMusic, "Mix_HaltMusic");
    bind(found.PlayMusic, "Mix_PlayMusic");
    bind(found.PauseMusic, "Mix_PauseMusic");
    bind(found.ResumeMusic, "Mix_ResumeMusic");
    bind(found.PlayingMusic, "Mix_PlayingMusic");
    bind(found.PausedMusic, "Mix_PausedMusic");
  });
}

// 0 is also what the mixer returns when the device opened, so this result cannot tell that the
// library is absent. The result of load() has to be checked first.
int OpenAudio(int frequency, Uint16 format, int channels, int chunksize) { return api.OpenAudio ? api.OpenAudio(frequency, format, channels, chunksize) : 0; }
// The result is a mask of the decoders that are ready, not an error code; 0 means none of them.
int Init(int flags) { return api.Init ? api.Init(flags) : 0; }
void Quit() {
  if (api.Quit) api.Quit();
}
// Audio::shutdown calls this before Quit, so the device is closed before the decoders are
// unloaded.
void CloseAudio() {
  if (api.CloseAudio) api.CloseAudio();
}
int AllocateChannels(int numchans) { return api.AllocateChannels ? api.AllocateChannels(numchans) : 0; }
int ReserveChannels(int num) { return api.ReserveChannels ? api.ReserveChannels(num) : 0; }
int GroupChannels(int from, int to, int tag) { return api.GroupChannels ? api.GroupChannels(from, to, tag) : 0; }
// The mixer answers -1 when the whole group is busy. The fallback 0 is a valid voice number, so
// this too relies on load() having succeeded.
int GroupAvailable(int tag) { return api.GroupAvailable ? api.GroupAvailable(tag) : 0; }
int GroupOldest(int tag) { return api.GroupOldest ? api.GroupOldest(tag) : 0; }
int HaltGroup(int tag) { return api.HaltGroup ? api.HaltGroup(tag) : 0; }
int VolumeMusic(int volume) { return api.VolumeMusic ? api.VolumeMusic(volume) : 0; }
int Volume(int channel, int volume) { return api.Volume ? api.Volume(channel, volume) : 0; }
int SetPanning(int channel, Uint8 left, Uint8 right) { return api.SetPanning ? api.SetPanning(channel, left, right) : 0; }
int PlayChannel(int channel, Mix_Chunk* chunk, int loops) { return api.PlayChannel ? api.PlayChannel(channel, chunk, loops) : 0; }
// Channel -1 stands for every voice, which is how Audio::shutdown silences them all; Pause and
// Resume take it the same way.
int HaltChannel(int channel) { return api.HaltChannel ? api.HaltChannel(channel) : 0; }
int Playing(int channel) { return api.Playing ? api.Playing(channel) : 0; }
int Paused(int channel) { return api.Paused ? api.Paused(channel) : 0; }
void Pause(int channel) {
  if (api.Pause) api.Pause(channel);
}
void Resume(int channel) {
  if (api.Resume) api.Resume(channel);
}
// The fallback null equals no cached chunk, since Audio stores only chunks that were decoded, so
// the comparison in unloadEffect finds no match.
Mix_Chunk* GetChunk(int channel) { return api.GetChunk ? api.GetChunk(channel) : nullptr; }
void FreeChunk(Mix_Chunk* chunk) {
  if (api.FreeChunk) api.FreeChunk(chunk);
}
// To Audio::chunkFor a null from here looks like a file that cannot be decoded: it is logged and
// not cached.
Mix_Chunk* LoadWAV(const char* file) { return api.LoadWAV ? api.LoadWAV(file) : nullptr; }
Mix_Music* LoadMUS(const char* file) { return api.LoadMUS ? api.LoadMUS(file) : nullptr; }
// The pointer is dead afterwards; Audio replaces or clears music_ right after freeing a track.
void FreeMusic(Mix_Music* music) {
  if (api.FreeMusic) api.FreeMusic(music);
}
int HaltMusic() { return api.HaltMusic ? api.HaltMusic() : 0; }
int PlayMusic(Mix_Music* music, int loops) { return api.PlayMusic ? api.PlayMusic(music, loops) : 0; }
void PauseMusic() {
  if (api.PauseMusic) api.PauseMusic();
}
void ResumeMusic() {
  if (api.ResumeMusic) api.ResumeMusic();
}
// Without the library both music queries answer 0, which reads as not playing and not paused.
int PlayingMusic() { return api.PlayingMusic ? api.PlayingMusic() : 0; }
int PausedMusic() { return api.PausedMusic ? api.PausedMusic() : 0; }

#endif

}  // namespace eng::mix
