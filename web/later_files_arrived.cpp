// The browser build downloads what no first screen needs after the first
// frame (pre.js), so the first download holds only what the first screens
// show. Once the page has written a file under /assets it calls one of
// these, and the game takes it up as at start.
#include <emscripten.h>

#include "res/res.h"
#include "res/sound.h"

namespace {
// Set before the game starts: the sound packs are not there at start.
[[maybe_unused]] const bool kSoundsComeLater = (setSoundsStillComing(true), true);
}  // namespace

// Until the sound packs arrive the game plays silently: a sound whose file
// is not there yet is skipped quietly. Now they are unpacked (the worker
// runs to its end at once in the browser).
extern "C" EMSCRIPTEN_KEEPALIVE void pebbleway_sounds_arrived() {
  Res::getInstance()->startLosdzSound();
  setSoundsStillComing(false);
}

// The board editor's tile atlas: asked for before it came, it was marked as
// failed; reading the image index again gives it another try, and pictures
// already loaded stay as they are.
extern "C" EMSCRIPTEN_KEEPALIVE void pebbleway_pictures_arrived() { Res::getInstance()->loadZipFromBinary(); }
