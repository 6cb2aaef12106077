#pragma once
// Sound playback that respects the player's two switches, background music
// and effects, read from the key/value store at every call. Paths are full
// file paths, as a rule Res::getFullPathSound(index).

// The store keys of the two switches (both default to on).
inline const char* const kKeySoundBg = "key_sound_bg_x_";
inline const char* const kKeySoundEffect = "key_sound_eff_x_";

// The browser build brings the sound packs after the first frame. Until it
// says they are unpacked, a sound whose file is not there yet is skipped
// without a word: that is no fault. Anywhere else a missing file is logged
// (by the engine) when it is played.
void setSoundsStillComing(bool coming);
bool soundsStillComing();

// Plays looping background music if music is allowed and none is playing.
void playSoundBg(const char* path);
// Clears the newer player and plays the file once on it; ignores both switches.
void playSoundNew(const char* path);
// Plays an effect if effects are allowed; returns its play id, else 0.
unsigned playSoundEffect(const char* path);
unsigned playSoundEffect(const char* path, bool loop);
void pauseSoundBG();
void resumeSoundBG();
bool isPlayingBG();
void stopSoundBg();
void stopSoundEffect();
void stopSoundEff(unsigned id);
