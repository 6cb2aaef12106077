// What the desktop's --store-get and the script's `tree` command give, for
// the browser build: the page (and its tests) read a stored value or the
// scene tree through these exported functions. The returned text stays
// valid until the next call.
#include <emscripten.h>

#include <string>

#include "eng/app/script.h"
#include "eng/platform/store.h"

namespace {
std::string gAnswer;
}  // namespace

extern "C" {

// The stored text of `key`, or "" when it is not stored (see pebbleway_store_has).
EMSCRIPTEN_KEEPALIVE const char* pebbleway_store_get(const char* key) {
  gAnswer = key ? eng::Store::instance().getString(key) : std::string();
  return gAnswer.c_str();
}

EMSCRIPTEN_KEEPALIVE int pebbleway_store_has(const char* key) {
  return key && eng::Store::instance().has(key) ? 1 : 0;
}

// The running scene as JSON, as `tree FILE` writes it.
EMSCRIPTEN_KEEPALIVE const char* pebbleway_scene_tree() {
  gAnswer = eng::sceneTreeJson();
  return gAnswer.c_str();
}

}  // extern "C"
