#include "content_server.h"

#include <httplib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "access_log.h"
#include "config_text.h"
#include "deadline_server.h"
#include "file_tags.h"
#include "open_files.h"
#include "page_maker.h"
#include "page_name.h"
#include "policy_pages.h"
#include "public_base.h"
#include "range_answer.h"
#include "request_path.h"
#include "web_files.h"

namespace pebbleway_server {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Requests are handled start to end on one worker thread, so the start time
// can wait here for the log line.
thread_local Clock::time_point tRequestStart{};
// The request on this thread is counted in inFlight_ until its log line.
thread_local bool tCounted = false;

constexpr const char* kJson = "application/json";
constexpr int kListenBacklog = 1024;
constexpr const char* kText = "text/plain; charset=utf-8";

// The nginx site answers the same words (nginx/pebbleway-endpoints.conf).
const char* errorText(int status) {
  switch (status) {
    case 404: return "not found";
    case 405: return "method not allowed";
    case 413: return "request body too large";
    case 414: return "request line too long";
    case 431: return "request headers too large";
    case 501: return "transfer coding not supported";
    default: return "bad request";
  }
}

// `out` changes only on success. The check for a regular file keeps directories out, which an
// ifstream can open on Linux without an error; the error_code form reports failure without
// throwing.
bool readFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // For an empty file this sets the fail bit on buffer, not on in, so the result is still true
  // with an empty text.
  buffer << in.rdbuf();
  if (in.bad()) return false;
  out = buffer.str();
  return true;
}

// `why` goes into the JSON unescaped, so it must hold no quotes, backslashes or control
// characters.
void badRequest(httplib::Response& res, const char* why) {
  res.status = 400;
  res.set_content(std::string(R"({"error":")") + why + "\"}", kJson);
}

}  // namespace

ContentServer::ContentServer(ServerOptions options, LogFn log)
    : ContentServer(std::move(options), log ? LeveledLogFn([log](LogLevel, const std::string& line) { log(line); })
                                            : LeveledLogFn()) {}

ContentServer::ContentServer(ServerOptions options, LeveledLogFn log)
    : options_(std::move(options)),
      logFn_(std::move(log)),
      server_(std::make_unique<DeadlineServer>(static_cast<size_t>(options_.threads),
                                               std::chrono::seconds(options_.requestTimeout))) {}

ContentServer::~ContentServer() { stop(); }

int ContentServer::refusalOf(const httplib::Request& req, httplib::Response& res) const {
  if (const int status = DeadlineServer::headRefusal()) return status;
  if (stopping_ && req.path != kHealthPath) {
    res.set_header("Retry-After", "5");
    res.set_content(R"({"error":"stopping"})", kJson);
    return 503;
  }
  if (req.method != "GET" && req.method != "HEAD") {
    res.set_header("Allow", "GET, HEAD");
    return 405;
  }
  if (!isCanonicalPath(req.target)) return 400;
  if (server_->bodyTooLarge()) return 413;
  return 0;
}

void ContentServer::log(const std::string& line, LogLevel level) {
  std::lock_guard<std::mutex> lock(logMutex_);
  if (!logFn_) return;
  if (options_.logTimes) logFn_(level, rfc3339(std::chrono::system_clock::now()) + " " + line);
  else logFn_(level, line);
}

bool ContentServer::bind(std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(options_.pagesDir, ec)) {
    error = "pages directory " + options_.pagesDir + " is not there";
    return false;
  }
  if (!options_.configFile.empty()) {
    std::string text;
    if (!readFile(options_.configFile, text)) {
      error = "cannot read the configuration file " + options_.configFile;
      return false;
    }
    if (const std::string why = configTextProblem(text); !why.empty()) {
      error = "the configuration file " + options_.configFile + " " + why;
      return false;
    }
  }
  std::string url = options_.publicUrl;
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    error = "the public URL must start with http:// or https://";
    return false;
  }

  server_->set_keep_alive_max_count(100);
  server_->setSendRate({static_cast<size_t>(options_.sendWindowBytes), std::chrono::milliseconds(options_.sendWindowMs)});
  server_->set_payload_max_length(64 * 1024);
  // In the order the nginx site checks them, so both give one answer.
  // In the order the nginx site checks them, so both give one answer.
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    tRequestStart = Clock::now();
    if (!tCounted) {
      tCounted = true;
      ++inFlight_;
    }
    const int status = refusalOf(req, res);
    if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.status = status;
    return httplib::Server::HandlerResponse::Handled;
  });
  // A client waiting for leave to send its body is refused at once rather
  // than told to go on and then refused.
  server_->set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
    tRequestStart = Clock::now();
    const int status = refusalOf(req, res);
    if (status == 0) return 100;
    res.status = status;
    return status;
  });
  server_->Get(kHealthPath, [this](const httplib::Request&, httplib::Response& r) {
    if (stopping_) r.status = 503;
    r.set_header("Cache-Control", "no-store");
    r.set_content(stopping_ ? R"({"status":"stopping"})" : R"({"status":"serving"})", kJson);
  });
  server_->Get(kMetricsPath, [this](const httplib::Request&, httplib::Response& r) {
    GenerationStats generation;
    if (maker_) generation = maker_->stats();
    r.set_header("Cache-Control", "no-store");
    r.set_content(metrics_.text(maker_ ? &generation : nullptr, gate_ ? gate_->waiting() : 0),
                  "text/plain; version=0.0.4; charset=utf-8");
  });
  server_->Get(kPageLinkPath, [this](const httplib::Request& q, httplib::Response& r) { handlePageLink(q, r); });
  server_->Get(kUpdateCheckPath,
               [this](const httplib::Request& q, httplib::Response& r) { handleUpdateCheck(q, r); });
  server_->Get("/pages/.*", [this](const httplib::Request& q, httplib::Response& r) { handlePage(q, r); });
  // The pages the policy dialog opens, on every content server.
  server_->Get(kPrivacyPolicyPath, [](const httplib::Request&, httplib::Response& r) {
    setRangedContent(r, kPrivacyPolicyPage, "text/html; charset=utf-8");
  });
  server_->Get(kTermsOfPlayPath, [](const httplib::Request&, httplib::Response& r) {
    setRangedContent(r, kTermsOfPlayPage, "text/html; charset=utf-8");
  });
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (DeadlineServer::requestTimedOut()) {
      // The library calls a request it could not finish reading bad; this
      // one was merely too slow, and is the connection's last.
      res.status = 408;
      res.set_header("Connection", "close");
      res.set_content(R"({"error":"request timeout"})", kJson);
      return;
    }
    // Whatever else the client sent after a refused request is not read
    // as a request of its own (see endsConnection in deadline_server.cpp).
    if (res.status == 400 || res.status == 413 || res.status == 414 || res.status == 431 || res.status >= 500)
      res.set_header("Connection", "close");
    if (res.body.empty()) res.set_content(std::string(R"({"error":")") + errorText(res.status) + "\"}", kJson);
  });
  server_->set_logger([this](const httplib::Request& q, const httplib::Response& r) { logRequest(q, r); });
  const std::string allowance = std::to_string(options_.requestTimeout) + " s";
  server_->setDeadlineLogger([this, allowance](const std::string& ip, int port) {
    warn(ip + ":" + std::to_string(port) + " closed: no complete request within " + allowance);
  });
  connectionCap_ = pebbleway_server::connectionCap(openFileLimit(), static_cast<size_t>(options_.threads));
  server_->limitConnections(connectionCap_, [this](const std::string& ip, int port, size_t open) {
    noteRefusal(ip, port, open);
  });
  if (!options_.webDir.empty() && !mountWebBuild(*server_, options_.webDir, error)) return false;
  // Well under the workers, so pages already made are always served.
  gate_ = std::make_unique<GenerationGate>(kGenerationWaitsPerClient,
                                           std::max<size_t>(1, static_cast<size_t>(options_.threads) / 4));
  if (!startGeneration(error)) return false;

  // The library listens with a backlog of 5; a burst of new clients beyond
  // that has its connection attempts dropped and retried a second later.
  // Linux lets a second listen() on the socket raise the backlog.
  int listenFd = -1;
  server_->set_socket_options([&listenFd](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenFd = sock;
  });
  if (options_.port == 0) {
    port_ = server_->bind_to_any_port(options_.bind);
    if (port_ <= 0) {
      error = "cannot bind a free port on " + options_.bind;
      return false;
    }
  } else {
    if (!server_->bind_to_port(options_.bind, options_.port)) {
      error = "cannot bind " + options_.bind + ":" + std::to_string(options_.port);
      return false;
    }
    port_ = options_.port;
  }
  if (listenFd >= 0) ::listen(listenFd, kListenBacklog);
  configuredUrl_ = url;
  publicUrl_ = url.empty() ? "http://127.0.0.1:" + std::to_string(port_) : url;
  return true;
}

// Blocks the calling thread until the server stops, so stop() has to come from another thread.
bool ContentServer::listen() { return server_->listen_after_bind(); }

void ContentServer::stop() {
  stopGeneration();
  if (server_) server_->stop();
}

void ContentServer::drain(std::chrono::milliseconds grace) {
  stopping_ = true;
  log("stopping: new requests are answered 503; answers in flight get up to " +
      std::to_string(grace.count() / 1000.0).substr(0, 4) + " s");
  // Requests waiting for a page return at once, and are answered 503.
  stopGeneration();
  const auto end = Clock::now() + grace;
  while (inFlight_ > 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (server_) server_->stop();
}

void ContentServer::reload() {
  if (options_.configFile.empty()) return;
  std::string text;
  if (!readFile(options_.configFile, text))
    warn("reload: the configuration file " + options_.configFile + " cannot be read; answering empty strings");
  else if (const std::string why = configTextProblem(text); !why.empty())
    warn("reload: the configuration file " + options_.configFile + " " + why + "; answering empty strings");
  else
    log("reload: the configuration file " + options_.configFile + " reads; it is answered as it stands");
}

bool ContentServer::isRunning() const { return server_->is_running(); }

std::string ContentServer::pagePath(int page) const {
  return (fs::path(options_.pagesDir) / pageFileName(page)).string();
}

void ContentServer::handlePageLink(const httplib::Request& req, httplib::Response& res) {
  const size_t mark = req.target.find('?');
  const char* why = "";
  const std::optional<int> page =
      pageOfQuery(mark == std::string::npos ? std::string_view() : std::string_view(req.target).substr(mark + 1), why);
  if (!page) {
    metrics_.countLink(ServerMetrics::LinkOutcome::Bad);
    return badRequest(res, why);
  }

  notePageAsked(*page);
  std::error_code ec;
  std::string url;
  bool there = fs::is_regular_file(pagePath(*page), ec);
  if (!there) {
    const Generated generated = awaitGeneratedPage(req, *page);
    if (generated == Generated::Busy) {
      metrics_.countLink(ServerMetrics::LinkOutcome::Busy);
      return answerBusy(res, "page not ready", 2);
    }
    there = generated == Generated::Ready;
  }
  metrics_.countLink(there ? ServerMetrics::LinkOutcome::Linked : ServerMetrics::LinkOutcome::NotThere);
  if (there) {
    BaseRequest base;
    base.host = req.get_header_value("Host");
    base.forwardedProto = req.get_header_value("X-Forwarded-Proto");
    base.forwardedHost = req.get_header_value("X-Forwarded-Host");
    base.fromTrustedProxy = !options_.trustedProxy.empty() && req.remote_addr == options_.trustedProxy;
    base.allowedHosts = options_.allowedHosts;
    url = publicBaseFor(base, configuredUrl_, publicUrl_) + kPagesPrefix + pageFileName(*page);
  }

  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("data");
  writer.String(url.c_str(), static_cast<rapidjson::SizeType>(url.size()));
  writer.EndObject();
  // The address depends on the name the request came by: no cache in
  // between may hand it to a client that came by another.
  res.set_header("Cache-Control", "no-store");
  res.set_content(buffer.GetString(), buffer.GetSize(), kJson);
}

void ContentServer::handlePage(const httplib::Request& req, httplib::Response& res) {
  const std::optional<int> page = pageOfPath(req.path);
  if (!page) return badRequest(res, "bad page name");
  std::string path = pagePath(*page);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) && maker_ && maker_->inRange(*page)) {
    // Any server behind a balancer answers any page: one asked for without
    // its link from this server is made here too.
    if (awaitGeneratedPage(req, *page) != Generated::Ready) return answerBusy(res, "page not ready", 2);
    path = maker_->pathOf(*page);
  }
  // A page never changes once stored, so caches may keep it for good; its
  // tag is made from its bytes, so every server gives the same one.
  const std::string tag = pageTags_.tagOf(path);
  std::string text;
  if (tag.empty() || !readFile(path, text)) {
    res.status = 404;
    res.set_content(R"({"error":"no such page"})", kJson);
    return;
  }
  res.set_header("Cache-Control", "public, max-age=31536000, immutable");
  res.set_header("ETag", tag);
  if (noneMatchHolds(req.get_header_value("If-None-Match"), tag)) {
    res.status = 304;
    return;
  }
  setRangedContent(res, std::move(text), kText, tag);
}

void ContentServer::answerBusy(httplib::Response& res, const char* why, int retryAfter) {
  res.status = 503;
  res.set_header("Retry-After", std::to_string(retryAfter));
  res.set_content(std::string(R"({"error":")") + why + "\"}", kJson);
}

std::string ContentServer::clientOf(const httplib::Request& req) const {
  if (!options_.trustedProxy.empty() && req.remote_addr == options_.trustedProxy) {
    std::string forwarded = req.get_header_value("X-Forwarded-For");
    // The proxy adds the address it was reached from last.
    const size_t comma = forwarded.rfind(',');
    if (comma != std::string::npos) forwarded = forwarded.substr(comma + 1);
    const size_t first = forwarded.find_first_not_of(' ');
    if (first != std::string::npos) return forwarded.substr(first, forwarded.find_last_not_of(' ') - first + 1);
  }
  return req.remote_addr;
}

void ContentServer::handleUpdateCheck(const httplib::Request&, httplib::Response& res) {
  setRangedContent(res, configAnswer(), kJson);
}

std::string ContentServer::configAnswer() {
  if (options_.configFile.empty()) return kEmptyConfig;
  std::string text;
  if (!readFile(options_.configFile, text)) {
    warn("configuration file " + options_.configFile + " cannot be read; answering empty strings");
    return kEmptyConfig;
  }
  if (const std::string why = configTextProblem(text); !why.empty()) {
    warn("configuration file " + options_.configFile + " " + why + "; answering empty strings");
    return kEmptyConfig;
  }
  return text;
}

void ContentServer::noteRefusal(const std::string& ip, int port, size_t open) {
  // Under a flood one line a second is enough to say what is going on.
  metrics_.countRefusal(ServerMetrics::Cap::Connections);
  const auto now = Clock::now();
  std::lock_guard<std::mutex> lock(refusalMutex_);
  ++refusedSinceLine_;
  if (lastRefusalLine_ != Clock::time_point{} && now - lastRefusalLine_ < std::chrono::seconds(1)) return;
  std::string line = ip + ":" + std::to_string(port) + " refused: " + std::to_string(open) +
                     " connections open, the most the open-file limit allows";
  if (refusedSinceLine_ > 1) line += " (" + std::to_string(refusedSinceLine_ - 1) + " more refused in the last second)";
  refusedSinceLine_ = 0;
  lastRefusalLine_ = now;
  warn(line);
}

void ContentServer::logRequest(const httplib::Request& req, const httplib::Response& res) {
  if (tCounted) {
    tCounted = false;
    --inFlight_;
  }
  metrics_.countAnswer(res.status);
  AccessEntry entry;
  entry.when = std::chrono::system_clock::now();
  if (tRequestStart != Clock::time_point{}) {
    entry.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - tRequestStart).count();
    tRequestStart = {};
  }
  std::string ip = req.remote_addr;
  int port = req.remote_port;
  if (ip.empty()) DeadlineServer::currentClient(ip, port);
  entry.client = ip + ":" + std::to_string(port);
  if (const std::string client = clientOf(req); client != req.remote_addr && !client.empty())
    entry.client = client + " via " + entry.client;
  entry.method = req.method;
  entry.target = req.target.empty() ? req.path : req.target;
  entry.version = req.version;
  entry.status = res.status;
  // What actually went out: a HEAD answer has a length but no body.
  entry.bodyBytesSent = DeadlineServer::bodyBytesSent();
  // Only the head went out, or part of the body: the client did not get
  // the answer its status says.
  entry.cut =
      DeadlineServer::answerCut() || (res.content_provider_ && !res.content_provider_success_ && req.method != "HEAD");
  entry.referer = req.get_header_value("Referer");
  entry.userAgent = req.get_header_value("User-Agent");
  const LogLevel level = res.status >= 500 || entry.cut ? LogLevel::Warning : LogLevel::Info;
  if (!options_.combinedLog) return log(accessLine(entry, LogFormat::Plain, false), level);
  // The combined form carries its own time.
  std::lock_guard<std::mutex> lock(logMutex_);
  if (logFn_) logFn_(level, accessLine(entry, LogFormat::Combined, true));
}

}  // namespace pebbleway_server
