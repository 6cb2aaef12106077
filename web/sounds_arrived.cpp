// The browser build downloads the sound packs after the first frame
// (pre.js), so the first download holds only what the first screen needs.
// Until they arrive the game plays silently: a sound whose file is not
// there yet is skipped with a log line. Once the page has written them
// under /assets it calls this, and the sounds are unpacked as at start.
#include <emscripten.h>

#include "res/res.h"

extern "C" EMSCRIPTEN_KEEPALIVE void pebbleway_sounds_arrived() { Res::getInstance()->startLosdzSound(); }
