#include "net/data_loader.h"

#include <utility>

#include "net/settings.h"
#include "net/url_host.h"

std::string DataLoader::mDomainCorrect;

namespace {

DataLoader::Sender& sender() {
  static DataLoader::Sender s;
  return s;
}

}  // namespace

void DataLoader::setSender(Sender s) { sender() = std::move(s); }

void DataLoader::send(eng::HttpRequest request, eng::HttpClient::Callback done) {
  if (sender())
    sender()(std::move(request), std::move(done));
  else
    eng::HttpClient::instance().send(std::move(request), std::move(done));
}

void DataLoader::loadData(const std::string& url, StartCallback onStart, FailCallback onFail,
                          SuccessCallback onSuccess, bool fallback) {
  std::shared_ptr<DataLoader> loader(new DataLoader());
  loader->onStart = std::move(onStart);
  loader->onFail = std::move(onFail);
  loader->onSuccess = std::move(onSuccess);
  loader->startDownload(url, fallback, 0);
}

void DataLoader::loadDataWithH(const std::string& url, StartCallback onStart, FailCallback onFail,
                               SuccessWithHeadersCallback onSuccessWithHeaders) {
  std::shared_ptr<DataLoader> loader(new DataLoader());
  loader->withHeaders = 1;
  loader->onStart = std::move(onStart);
  loader->onFail = std::move(onFail);
  loader->onSuccessWithHeaders = std::move(onSuccessWithHeaders);
  loader->startDownload(url, false, 0);
}

void DataLoader::postData(const std::string& url, const std::string& body, StartCallback onStart,
                          FailCallback onFail, SuccessCallback onSuccess) {
  std::shared_ptr<DataLoader> loader(new DataLoader());
  loader->onStart = std::move(onStart);
  loader->onFail = std::move(onFail);
  loader->onSuccess = std::move(onSuccess);
  loader->startPost(url, body);
}

// The completion holds the loader; when the client drops it after the last
// attempt, the loader goes with it.
eng::HttpClient::Callback DataLoader::completion(bool fallback, int attempt, const std::string& url) {
  std::shared_ptr<DataLoader> self = shared_from_this();
  return [self, fallback, attempt, url](const eng::HttpResponse& response) {
    self->onHttpRequestCompleted(&eng::HttpClient::instance(), &response, fallback, attempt, url);
  };
}

void DataLoader::startDownload(const std::string& url, bool fallback, int attempt) {
  if (attempt == 0 && onStart) onStart();
  eng::HttpRequest request;
  request.method = eng::HttpRequest::Method::Get;
  request.url = url;
  // Sent at once: each loader's request goes out on its own, not queued
  // behind others, under the GET connect timeout.
  eng::HttpClient::instance().setConnectTimeout(kGetConnectTimeoutSec);
  send(std::move(request), completion(fallback, attempt, url));
}

void DataLoader::startPost(const std::string& url, const std::string& body) {
  if (onStart) onStart();
  eng::HttpRequest request;
  request.method = eng::HttpRequest::Method::Post;
  request.url = url;
  request.body = body;
  send(std::move(request), completion(false, 0, url));
  // Set after sending, so it governs the requests sent after this one.
  eng::HttpClient::instance().setConnectTimeout(kPostConnectTimeoutSec);
}

void DataLoader::onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponse* response, bool fallback,
                                        int attempt, const std::string& url) {
  if (!response || !response->ok || response->status != 200 || response->body.empty()) {
    processFail(url, fallback, attempt);
    return;
  }
  const std::string text(response->body.begin(), response->body.end());
  if (!withHeaders) {
    if (onSuccess) onSuccess(text.c_str(), static_cast<int32_t>(text.size()));
  } else {
    if (onSuccessWithHeaders) onSuccessWithHeaders(text.c_str(), response->headers.c_str());
  }
  processSuccess(url, fallback);
}

void DataLoader::processFail(const std::string& url, bool fallback, int attempt) {
  if (!fallback || attempt == 1) {
    if (onFail) onFail();
    return;
  }
  startDownload(getCorrectUrl(url, 1), fallback, 1);
}

void DataLoader::processSuccess(const std::string& url, bool fallback) {
  if (!fallback) return;
  const BuildSettings& hosts = buildSettings();
  if (net::urlHostIs(url, hosts.fallbackHost))
    mDomainCorrect = hosts.fallbackHost;
  else if (net::urlHostIs(url, hosts.primaryHost))
    mDomainCorrect = hosts.primaryHost;
}

std::string DataLoader::getCorrectUrl(const std::string& url, int attempt) {
  if (attempt != 1) return url;
  const BuildSettings& hosts = buildSettings();
  const std::string& primary = hosts.primaryHost;
  const std::string& fallback = hosts.fallbackHost;
  if (mDomainCorrect.empty()) {
    if (net::urlHostIs(url, fallback)) return net::withUrlHost(url, primary);
    if (net::urlHostIs(url, primary)) return net::withUrlHost(url, fallback);
    return url;
  }
  const std::string& remembered = mDomainCorrect == primary ? primary : fallback;
  const std::string& other = mDomainCorrect == primary ? fallback : primary;
  // The host that last answered has just failed: try the other one.
  if (net::urlHostIs(url, remembered)) return net::withUrlHost(url, other);
  // The other host failed: go to the one known to answer. (Retrying the host
  // that just failed would leave every request that starts there failing
  // for the whole run while the remembered host is up.)
  if (net::urlHostIs(url, other)) return net::withUrlHost(url, remembered);
  return url;
}
