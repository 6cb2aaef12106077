#pragma once
// SDL2_mixer, loaded when the sound device is first opened instead of at
// process start: the library brings some sixty codec and sound-server
// libraries with it, and loading them all before the first frame cost more
// than the rest of the start-up together. The browser build links it and
// calls it directly. Each call before a successful load does nothing and
// returns 0 or null.
#include <SDL_mixer.h>

#include <string>

namespace eng::mix {

// Loads the library once; false with the reason when it is not there.
bool load(std::string& why);

int OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
int Init(int flags);
void Quit();
void CloseAudio();
int AllocateChannels(int numchans);
int ReserveChannels(int num);
int GroupChannels(int from, int to, int tag);
int GroupAvailable(int tag);
int GroupOldest(int tag);
int HaltGroup(int tag);
int VolumeMusic(int volume);
int Volume(int channel, int volume);
int SetPanning(int channel, Uint8 left, Uint8 right);
int PlayChannel(int channel, Mix_Chunk* chunk, int loops);
int HaltChannel(int channel);
int Playing(int channel);
int Paused(int channel);
void Pause(int channel);
void Resume(int channel);
Mix_Chunk* GetChunk(int channel);
void FreeChunk(Mix_Chunk* chunk);
Mix_Chunk* LoadWAV(const char* file);
Mix_Music* LoadMUS(const char* file);
void FreeMusic(Mix_Music* music);
int HaltMusic();
int PlayMusic(Mix_Music* music, int loops);
void PauseMusic();
void ResumeMusic();
int PlayingMusic();
int PausedMusic();

}  // namespace eng::mix
