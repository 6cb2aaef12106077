#include "eng/net/curl_library.h"

#include <SDL.h>

#include "eng/base/symbol_binder.h"


namespace eng {
namespace {

CurlLibrary gLibrary;
bool gTried = false;
bool gLoaded = false;
std::string gFailure;

bool bindAll(void* lib) {
  CurlLibrary found{};
  SymbolBinder bind(lib, "libcurl");
  bind(found.globalInit, "curl_global_init");
  bind(found.globalCleanup, "curl_global_cleanup");
  bind(found.easyInit, "curl_easy_init");
  bind(found.easyCleanup, "curl_easy_cleanup");
  bind(found.easySetopt, "curl_easy_setopt");
  bind(found.easyGetinfo, "curl_easy_getinfo");
  bind(found.easyStrerror, "curl_easy_strerror");
  bind(found.slistAppend, "curl_slist_append");
  bind(found.slistFreeAll, "curl_slist_free_all");
  bind(found.multiInit, "curl_multi_init");
  bind(found.multiCleanup, "curl_multi_cleanup");
  bind(found.multiAddHandle, "curl_multi_add_handle");
  bind(found.multiRemoveHandle, "curl_multi_remove_handle");
  bind(found.multiPerform, "curl_multi_perform");
  bind(found.multiInfoRead, "curl_multi_info_read");
  bind(found.multiPoll, "curl_multi_poll");
  bind(found.multiWakeup, "curl_multi_wakeup");
  if (!bind.complete()) {
    gFailure = bind.failure();
    return false;
  }
  gLibrary = found;
  return true;
}

}  // namespace

const CurlLibrary* loadCurl(std::string& why) {
  if (!gTried) {
    gTried = true;
    void* lib = SDL_LoadObject("libcurl.so.4");
    if (!lib) {
      gFailure = std::string("libcurl: ") + SDL_GetError();
    } else if (!bindAll(lib)) {
      SDL_UnloadObject(lib);
    } else if (gLibrary.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      gFailure = "libcurl did not initialise";
    } else {
      gLoaded = true;
    }
  }
  if (!gLoaded) why = gFailure;
  return gLoaded ? &gLibrary : nullptr;
}

const CurlLibrary* loadedCurl() { return gLoaded ? &gLibrary : nullptr; }

}  // namespace eng
