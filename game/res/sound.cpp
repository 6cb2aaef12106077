#include "res/sound.h"

#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "res/sound_output.h"

namespace {

bool musicAllowed() { return eng::Store::instance().getBool(kKeySoundBg, true); }
bool effectsAllowed() { return eng::Store::instance().getBool(kKeySoundEffect, true); }

bool stillComing = false;

// A sound of the packs still on their way, not unpacked yet. The device is
// opened all the same, as the sound would have opened it (in a browser only
// a touch may start it, and this may be the touch).
bool notHereYet(const char* path) {
  if (!stillComing || eng::Files::instance().exists(path)) return false;
  soundOutput().openDevice();
  return true;
}

}  // namespace

void setSoundsStillComing(bool coming) { stillComing = coming; }
bool soundsStillComing() { return stillComing; }

void playSoundBg(const char* path) {
  if (!path || !musicAllowed() || soundOutput().isMusicPlaying() || notHereYet(path)) return;
  soundOutput().playMusic(path, true);
}

void playSoundNew(const char* path) {
  if (!path || notHereYet(path)) return;
  soundOutput().stopAll2d();
  soundOutput().play2d(path, false, 1.0f);
}

unsigned playSoundEffect(const char* path) { return playSoundEffect(path, false); }

unsigned playSoundEffect(const char* path, bool loop) {
  if (!path || !effectsAllowed() || notHereYet(path)) return 0;
  return soundOutput().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void pauseSoundBG() {
  // With music switched off this does nothing, so music still playing then has to be ended with
  // stopSoundBg.
  if (musicAllowed()) soundOutput().pauseMusic();
}

void resumeSoundBG() {
  if (musicAllowed()) soundOutput().resumeMusic();
}

bool isPlayingBG() { return soundOutput().isMusicPlaying(); }

void stopSoundBg() { soundOutput().stopMusic(); }

void stopSoundEffect() { soundOutput().stopAllEffects(); }

void stopSoundEff(unsigned id) { soundOutput().stopEffect(id); }
