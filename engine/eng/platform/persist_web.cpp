#include "eng/platform/persist_web.h"

#include <emscripten.h>

// The page script (web/pre.js) owns the mount and the bookkeeping of what
// changed; a page without it simply keeps nothing.
EM_JS(void, pebbleway_persist_js, (int now), {
  if (Module["pebblewayPersist"]) Module["pebblewayPersist"](!!now);
});

EM_JS(void, pebbleway_announce_js, (const char* state), {
  if (Module["pebblewayAnnounce"]) Module["pebblewayAnnounce"](UTF8ToString(state));
});

namespace eng {

void persistWritableSoon() { pebbleway_persist_js(0); }

void persistWritableNow() { pebbleway_persist_js(1); }

void announceWebState(const char* state) { pebbleway_announce_js(state); }

}  // namespace eng
