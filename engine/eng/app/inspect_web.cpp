// What the desktop's --store-get, --store-set and the script's `tree`
// command give, for the browser build: the page (and its tests) read a
// stored value or the scene tree, or store a number, through these exported
// functions. The returned text stays valid until the next call.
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

// Stores a number under `key`, as --store-set KEY=N does before a start.
EMSCRIPTEN_KEEPALIVE void pebbleway_store_set_int(const char* key, int value) {
  if (key && *key) eng::Store::instance().setInt(key, value);
}

// The running scene as JSON, as `tree FILE` writes it.
EMSCRIPTEN_KEEPALIVE const char* pebbleway_scene_tree() {
  gAnswer = eng::sceneTreeJson();
  return gAnswer.c_str();
}

}  // extern "C"
