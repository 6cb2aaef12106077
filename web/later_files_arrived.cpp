// The browser build downloads what no first screen needs after the first
// frame (pre.js), so the first download holds only what the first screens
// show. Once the page has written a file under /assets it calls one of
// these, and the game takes it up as at start.
#include <emscripten.h>

#include "res/res.h"

// Until the sound packs arrive the game plays silently: a sound whose file
// is not there yet is skipped with a log line. Now they are unpacked.
extern "C" EMSCRIPTEN_KEEPALIVE void pebbleway_sounds_arrived() { Res::getInstance()->startLosdzSound(); }

// The board editor's tile atlas: asked for before it came, it was marked as
// failed; reading the image index again gives it another try, and pictures
// already loaded stay as they are.
extern "C" EMSCRIPTEN_KEEPALIVE void pebbleway_pictures_arrived() { Res::getInstance()->loadZipFromBinary(); }
