#pragma once
// The game's content settings pointed at a server on loopback for one test:
// both host names on 127.0.0.1, nothing remembered of an earlier answer, and
// the writable folder the test's own. Everything is put back, and the HTTP
// client drained and closed, when it goes.
#include <string>

#include "eng/net/http.h"
#include "eng/platform/files.h"
#include "net/data_loader.h"
#include "net/settings.h"
#include "pump.h"

namespace net_test {

class LoopbackContent {
 public:
  explicit LoopbackContent(const std::string& writableDir) : saved_(buildSettings()) {
    buildSettings().primaryHost = "127.0.0.1";
    buildSettings().fallbackHost = "127.0.0.1";
    DataLoader::mDomainCorrect.clear();
    eng::Files::instance().setWritablePath(writableDir);
  }
  ~LoopbackContent() {
    runFramesUntil([] { return eng::HttpClient::instance().inFlight() == 0; });
    // Closes the client's kept-alive connections, so a server stops at once.
    eng::HttpClient::instance().shutdown();
    DataLoader::mDomainCorrect.clear();
    buildSettings() = saved_;
  }
  LoopbackContent(const LoopbackContent&) = delete;
  LoopbackContent& operator=(const LoopbackContent&) = delete;

 private:
  BuildSettings saved_;
};

}  // namespace net_test
