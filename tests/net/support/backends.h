#pragma once
// The two ways the content endpoints are served, behind one interface so
// the same client tests and the load test run against both: the embedded
// server (in this process, on its own thread) and nginx with the shipped
// endpoint configuration (a child process with a generated main file).
#include <memory>
#include <string>
#include <vector>

namespace net_test {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  // Serves pagesDir on a free loopback port. configFile empty: no
  // configuration file. False with the reason when it cannot.
  virtual bool start(const std::string& pagesDir, const std::string& configFile, std::string& why) = 0;
  // Before start(): serve the browser build in `dir` as well.
  void serveWeb(const std::string& dir) { webDir_ = dir; }
  virtual void stop() = 0;
  virtual int port() const = 0;
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }
  // The request log lines written so far.
  virtual std::vector<std::string> requestLog() const = 0;

 protected:
  std::string webDir_;
};

std::unique_ptr<Backend> makeEmbeddedServer();
std::unique_ptr<Backend> makeNginxSite();
// Both, the embedded server first, started on pagesDir and, when webDir is
// not empty, the browser build in it; empty with the reason in `why` when
// either cannot start.
std::vector<std::unique_ptr<Backend>> startBoth(const std::string& pagesDir, const std::string& webDir,
                                                std::string& why);
// The nginx executable ($PEBBLEWAY_NGINX when set), or "" when there is none.
std::string findNginx();
// The shipped endpoint and site files.
std::string endpointsConfPath();
std::string siteConfPath();
std::string webConfPath();
// Debian's brotli_static module for nginx, which the web part needs; "" when
// it is not installed.
std::string brotliStaticModule();

}  // namespace net_test
