#pragma once
// libcurl, loaded on the first request instead of at process start. Curl
// and the TLS, name-lookup and authentication libraries it brings took a
// good share of the time to the first frame, and most starts send nothing
// before the splash is over. Desktop only (the browser build has its own
// HTTP seam).
#include <curl/curl.h>

#include <string>

namespace eng {

struct CurlLibrary {
  CURLcode (*globalInit)(long flags);
  void (*globalCleanup)();
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL* easy);
  CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
  const char* (*easyStrerror)(CURLcode code);
  curl_slist* (*slistAppend)(curl_slist* list, const char* text);
  void (*slistFreeAll)(curl_slist* list);
  CURLM* (*multiInit)();
  CURLMcode (*multiCleanup)(CURLM* multi);
  CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy);
  CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy);
  CURLMcode (*multiPerform)(CURLM* multi, int* running);
  CURLMsg* (*multiInfoRead)(CURLM* multi, int* left);
  CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs, int* ready);
  CURLMcode (*multiWakeup)(CURLM* multi);
};

// Loads libcurl and runs its global init once (main thread). Null, with the
// reason in `why`, when the library or one of its functions is missing.
const CurlLibrary* loadCurl(std::string& why);
// The library once loadCurl succeeded, else null.
const CurlLibrary* loadedCurl();

}  // namespace eng
