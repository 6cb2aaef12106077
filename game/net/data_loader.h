#pragma once
// One HTTP request for a text resource, reported through callbacks. The
// content server has two host names; with fallback on, a failed GET is tried
// once more, on the other host or the same one depending on which host last
// answered (mDomainCorrect, kept in memory for the run).
//
// A loader is made by the static entry points and lives exactly as long as a
// completion of the engine's HTTP client holds it: when the last attempt has
// ended it is gone. Every callback runs on the main thread, from the HTTP
// client's pump() inside a frame. Failures are silent here; the caller hears
// of them through onFail, called once after the last attempt. The two host
// names are the build settings' primary and fallback content hosts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "eng/net/http.h"

class DataLoader : public std::enable_shared_from_this<DataLoader> {
 public:
  using StartCallback = std::function<void()>;
  using FailCallback = std::function<void()>;
  // The body as zero-terminated text and its full length in bytes (a body
  // holding zero bytes is handed over whole; the text stops at the first).
  using SuccessCallback = std::function<void(const char* body, int32_t length)>;
  using SuccessWithHeadersCallback = std::function<void(const char* body, const char* headers)>;

  static constexpr long kGetConnectTimeoutSec = 10;
  static constexpr long kPostConnectTimeoutSec = 15;

  // A GET whose body goes to onSuccess; fallback enables the retry on the
  // other host.
  static void loadData(const std::string& url, StartCallback onStart, FailCallback onFail, SuccessCallback onSuccess,
                       bool fallback);
  // A GET without fallback whose success also hands over the header text.
  static void loadDataWithH(const std::string& url, StartCallback onStart, FailCallback onFail,
                            SuccessWithHeadersCallback onSuccessWithHeaders);
  // A POST of body, without fallback.
  static void postData(const std::string& url, const std::string& body, StartCallback onStart, FailCallback onFail,
                       SuccessCallback onSuccess);

  // The URL of attempt 1 (the retry); any other attempt keeps the URL.
  // Only the URL's host is read and replaced (net/url_host.h), so a host
  // name inside the other, or in the path or query, is not taken for it.
  // Nothing remembered: a URL on the fallback host moves to the primary one,
  // a URL on the primary host to the fallback host. Something remembered:
  // a URL on the remembered host moves to the other one, a URL on the other
  // host moves to the remembered one. A URL on neither stays as it is.
  static std::string getCorrectUrl(const std::string& url, int attempt);

  // The host name (of the two settings) that last answered a request made
  // with fallback on; empty at start-up.
  static std::string mDomainCorrect;

  // Where requests go; tests put a recorder in front of the engine's client.
  // An empty sender restores the engine's client.
  using Sender = std::function<void(eng::HttpRequest request, eng::HttpClient::Callback done)>;
  static void setSender(Sender sender);

 private:
  DataLoader() = default;

  void startDownload(const std::string& url, bool fallback, int attempt);
  void startPost(const std::string& url, const std::string& body);
  void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponse* response, bool fallback, int attempt,
                              const std::string& url);
  void processFail(const std::string& url, bool fallback, int attempt);
  void processSuccess(const std::string& url, bool fallback);
  eng::HttpClient::Callback completion(bool fallback, int attempt, const std::string& url);
  static void send(eng::HttpRequest request, eng::HttpClient::Callback done);

  int32_t withHeaders = 0;
  StartCallback onStart;
  FailCallback onFail;
  SuccessCallback onSuccess;
  SuccessWithHeadersCallback onSuccessWithHeaders;
};
