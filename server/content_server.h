#pragma once
// The game's content server on one port: the page link, the pages
// themselves and the update check. Pages are files page_N.txt in one
// directory; nothing outside it is ever opened. Every request gets one log
// line, and so does a connection closed for not sending its request in
// time.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "file_tags.h"
#include "generation_gate.h"
#include "log_throttle.h"
#include "server_metrics.h"
#include "server_options.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace pebbleway_server {

class DeadlineServer;
class PageMaker;

inline constexpr const char* kPageLinkPath = "/MiniGame/quarryservice/getpebbleway";
inline constexpr const char* kUpdateCheckPath = "/paymentgame/naptien/getverupdate";
inline constexpr const char* kPagesPrefix = "/pages/";
inline constexpr const char* kHealthPath = "/healthz";
inline constexpr const char* kMetricsPath = "/metrics";
// Requests one client may have waiting for a page to be made.
inline constexpr size_t kGenerationWaitsPerClient = 4;
// The update check's answer when there is no configuration to give.
inline constexpr const char* kEmptyConfig =
    R"({"link":"","text":"","img":"","linkpr":"","imgpr":"","setting":""})";

class ContentServer {
 public:
  using LogFn = std::function<void(const std::string& line)>;
  // How much a line matters, for a log that sorts them (the journal).
  enum class LogLevel { Info, Warning, Error };
  using LeveledLogFn = std::function<void(LogLevel level, const std::string& line)>;

  // log receives every line (requests and problems); calls are serialised.
  ContentServer(ServerOptions options, LogFn log);
  ContentServer(ServerOptions options, LeveledLogFn log);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // Checks the pages directory, the configuration file and the public URL,
  // then binds the port. False with the reason when any of them is wrong.
  bool bind(std::string& error);
  // Serves until stop(); false when it could not run.
  bool listen();
  // From any thread; listen() returns soon after.
  void stop();
  // From any thread: new requests, and page links waiting for a page, are
  // answered 503 (a proxy may retry them elsewhere; /healthz says so too);
  // answers in flight get up to `grace` to finish, then the server stops.
  void drain(std::chrono::milliseconds grace);
  // From any thread (SIGHUP): checks the configuration file again and says
  // in the log whether it reads.
  void reload();
  bool isRunning() const;

  int port() const { return port_; }  // the bound port
  // How many connections may be open at once (set by bind()).
  size_t connectionCap() const { return connectionCap_; }
  // The base of page addresses when neither --public-url nor the request
  // names one.
  const std::string& publicUrl() const { return publicUrl_; }

 private:
  // The status a request is refused with before it is routed, or 0.
  int refusalOf(const httplib::Request& req, httplib::Response& res) const;
  void handlePageLink(const httplib::Request& req, httplib::Response& res);
  void handlePage(const httplib::Request& req, httplib::Response& res);
  void handleUpdateCheck(const httplib::Request& req, httplib::Response& res);
  void noteRefusal(const std::string& ip, int port, size_t open);
  void logRequest(const httplib::Request& req, const httplib::Response& res);
  void log(const std::string& line, LogLevel level = LogLevel::Info);
  void warn(const std::string& line) { log(line, LogLevel::Warning); }
  std::string pagePath(int page) const;
  // Generated pages (content_server_generation.cpp): whether the page is in
  // the cache, made now if it is not; and its text when it is there.
  bool startGeneration(std::string& error);
  void stopGeneration();
  void notePageAsked(int page);
  // A page past the committed ones, for a request that may wait for it.
  enum class Generated { Ready, NotThere, Busy };
  Generated awaitGeneratedPage(const httplib::Request& req, int page);
  // The 503 for a request the server cannot serve now.
  void answerBusy(httplib::Response& res, const char* why, int retryAfter);
  // The client a request is from: its address, or the one a trusted proxy
  // forwarded for.
  std::string clientOf(const httplib::Request& req) const;
  // The configuration file when it reads as a JSON object, else kEmptyConfig.
  std::string configAnswer();

  ServerOptions options_;
  LeveledLogFn logFn_;
  std::mutex logMutex_;
  // Before server_, so it outlives the request workers that use it.
  std::unique_ptr<PageMaker> maker_;
  std::unique_ptr<DeadlineServer> server_;
  FileTags pageTags_;
  std::unique_ptr<GenerationGate> gate_;
  LogThrottle gateLog_;
  ServerMetrics metrics_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> inFlight_{0};
  int port_ = 0;
  size_t connectionCap_ = 0;
  std::mutex refusalMutex_;
  std::chrono::steady_clock::time_point lastRefusalLine_{};
  size_t refusedSinceLine_ = 0;
  std::string configuredUrl_;  // --public-url without its trailing slash
  std::string publicUrl_;      // that, or the server's own address
};

}  // namespace pebbleway_server
