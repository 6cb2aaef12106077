/*
 * Binds libcurl's functions at run time and hands them out as a table of pointers. loadCurl()
 * opens the library through gLibrary, runs the global init and keeps the outcome in gReady.
 * loadedCurl() only reads gReady, so it gives null until a loadCurl() has succeeded.
 */
#include "eng/net/curl_library.h"

#include <SDL.h>

#include "eng/base/symbol_binder.h"

namespace eng {
namespace {

LazyLibrary<CurlLibrary> gLibrary("libcurl.so.4", "libcurl");
bool gInitTried = false;
bool gReady = false;  // bound and globally initialised

void bindAll(SymbolBinder& bind, CurlLibrary& found) {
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
}

}  // namespace

const CurlLibrary* loadCurl(std::string& why) {
  if (!gLibrary.open(why, bindAll)) {
    why = "libcurl: " + why;
    return nullptr;
  }
  // The init is tried once. If it fails, gReady stays false and each later call that gets this far
  // reports the same error without trying again.
  if (!gInitTried) {
    gInitTried = true;
    gReady = gLibrary.api().globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  }
  if (!gReady) why = "libcurl did not initialise";
  return gReady ? &gLibrary.api() : nullptr;
}

const CurlLibrary* loadedCurl() { return gReady ? &gLibrary.api() : nullptr; }

}  // namespace eng
