/*
 * Runs the same content endpoints in two ways for the network tests: a ContentServer on a thread
 * of this process, or an nginx child process driven by a main configuration generated into a
 * scratch directory. A caller that wants the web files names their directory first, because
 * start() reads it, and then calls start(), which returns true once the backend is up. Both
 * destructors call stop(), so dropping a backend also ends its thread or its child process.
 */
#include "backends.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include "content_server.h"
#include "loopback.h"
#include "scratch.h"

namespace net_test {

namespace {

// The server's log callback adds to lines_ while the test's thread may be reading it, so both
// sides take mutex_.
class EmbeddedServer : public Backend {
 public:
  // The thread has to be joined before the members go: it uses server_, and destroying a
  // std::thread that is still joinable terminates the program.
  ~EmbeddedServer() override { stop(); }
  std::string name() const override { return "pebbleway-server"; }

  bool start(const std::string& pagesDir, const std::string& configFile, std::string& why) override {
    pebbleway_server::ServerOptions options;
    // Port 0 lets the system pick a free port; port() then asks the server which one it got.
    options.port = 0;
    options.pagesDir = pagesDir;
    options.configFile = configFile;
    options.webDir = webDir_;
    server_ = std::make_unique<pebbleway_server::ContentServer>(options, [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
    // Binding comes before the thread exists, so a failure can still be returned to the caller
    // with its reason.
    if (!server_->bind(why)) return false;
    thread_ = std::thread([this] { server_->listen(); });
    // The port is bound already; connections wait in the queue until the
    // loop runs, so this only makes stop() race-free.
    while (!server_->isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void stop() override {
    // Null until start() has made a server, so stopping a backend that was never started does
    // nothing.
    if (!server_) return;
    server_->stop();
    // Waits for listen() to return. lines_ is left alone, so the log can still be read after a
    // stop.
    if (thread_.joinable()) thread_.join();
  }
  int port() const override { return server_ ? server_->port() : -1; }
  std::vector<std::string> requestLog() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> requests;
    // Keeps only lines with a space before a double quote, as in front of a quoted request such as
    // "GET /x HTTP/1.1".
    for (const std::string& l : lines_)
      if (l.find(" \"") != std::string::npos) requests.push_back(l);
    return requests;
  }

 private:
  std::unique_ptr<pebbleway_server::ContentServer> server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Lets a path with spaces or semicolons pass as one nginx parameter. Nothing is escaped, so the
// text must not itself hold a double quote.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Debian's module (scripts/setup installs it); the web site needs it.
constexpr const char* kBrotliStatic = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so";

class NginxSite : public Backend {
 public:
  ~NginxSite() override { stop(); }
  std::string name() const override { return "nginx"; }

  bool start(const std::string& pagesDir, const std::string& configFile, std::string& why) override {
    const std::string nginx = findNginx();
    if (nginx.empty()) {
      why = "nginx is not installed";
      return false;
    }
    // Replaces the directory of an earlier start, and with it that run's logs.
    dir_ = std::make_unique<TempDir>("nginx");
    std::filesystem::create_directories(*dir_ / "tmp");
    // The configuration always gets a path: without a file it names one in the fresh scratch
    // directory that is not created here.
    const std::string config = configFile.empty() ? *dir_ / "no-config.json" : configFile;
    // The port is picked, released and then taken by nginx; another process
    // may grab it in between, so try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = freeLoopbackPort();
      writeFile(*dir_ / "nginx.conf", mainConf(pagesDir, config));
      // The -e option covers messages nginx writes before it has read error_log from the file;
      // both point to the same log, which is quoted below on failure.
      if (!process_.start({nginx, "-p", dir_->path(), "-c", *dir_ / "nginx.conf", "-e", *dir_ / "error.log"},
                          *dir_ / "stdout.log", *dir_ / "stderr.log")) {
        why = "cannot start " + nginx;
        return false;
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Leaves early when nginx exits by itself, for instance because the port was taken, so the
      // next attempt does not wait out the ten seconds.
      while (std::chrono::steady_clock::now() < end && process_.running()) {
        if (waitForPort(port_, 0.05)) return true;
      }
      // Ends a child that is alive but never accepted a connection, before process_ is used again.
      process_.stop();
    }
    why = "nginx did not start: " + readFile(*dir_ / "error.log") + readFile(*dir_ / "stderr.log");
    return false;
  }
  void stop() override { process_.stop(); }
  int port() const override { return port_; }
  std::vector<std::string> requestLog() const override {
    std::vector<std::string> lines;
    if (!dir_) return lines;
    std::istringstream in(readFile(*dir_ / "access.log"));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

 private:
  std::string mainConf(const std::string& pagesDir, const std::string& configFile) const {
    const std::string d = dir_->path();
    std::string conf;
    // Without "daemon off" nginx would fork and its first process exit, leaving process_ with a
    // pid that is no longer the server.
    conf += "daemon off;\nmaster_process on;\nworker_processes 2;\n";
    // nginx accepts load_module only ahead of the events and http blocks, so it has to stay near
    // the top.
    if (!webDir_.empty()) conf += "load_module " + quoted(brotliStaticModule()) + ";\n";
    conf += "pid " + quoted(d + "/nginx.pid") + ";\n";
    conf += "error_log " + quoted(d + "/error.log") + " warn;\n";
    // A master running as root hands the work to an unprivileged user by
    // default; keep the test's own user so it reads the scratch files.
    if (geteuid() == 0) conf += "user root;\n";
    conf += "events { worker_connections 1024; }\n";
    conf += "http {\n";
    conf += "  access_log " + quoted(d + "/access.log") + ";\n";
    // Moves nginx's temporary directories out of its built-in locations. nginx creates just the
    // last path level, which is why start() makes "tmp" beforehand.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
      conf += std::string("  ") + kind + "_temp_path " + quoted(d + "/tmp/" + kind) + ";\n";
    conf += "  server {\n";
    conf += "    listen 127.0.0.1:" + std::to_string(port_) + ";\n";
    conf += "    set $pebbleway_pages " + quoted(pagesDir) + ";\n";
    conf += "    set $pebbleway_config " + quoted(configFile) + ";\n";
    conf += "    set $pebbleway_policy " + quoted(std::string(PEBBLEWAY_SOURCE_DIR) + "/server/policy") + ";\n";
    conf += "    set $pebbleway_public_url \"\";\n";
    if (!webDir_.empty()) {
      conf += "    set $pebbleway_web " + quoted(webDir_) + ";\n";
      conf += "    include " + quoted(webConfPath()) + ";\n";
    }
    conf += "    include " + quoted(endpointsConfPath()) + ";\n";
    conf += "  }\n}\n";
    return conf;
  }

  std::unique_ptr<TempDir> dir_;
  ChildProcess process_;
  int port_ = -1;
};

}  // namespace

std::unique_ptr<Backend> makeEmbeddedServer() { return std::make_unique<EmbeddedServer>(); }

std::vector<std::unique_ptr<Backend>> startBoth(const std::string& pagesDir, const std::string& webDir,
                                                std::string& why) {
  std::vector<std::unique_ptr<Backend>> both;
  both.push_back(makeEmbeddedServer());
  both.push_back(makeNginxSite());
  for (const std::unique_ptr<Backend>& b : both) {
    // Has to precede start(), which reads the directory while building its options or
    // configuration.
    if (!webDir.empty()) b->serveWeb(webDir);
    // Returning the empty list destroys both backends, which stops the one that may already be
    // running.
    if (!b->start(pagesDir, "", why)) return {};
  }
  return both;
}
std::unique_ptr<Backend> makeNginxSite() { return std::make_unique<NginxSite>(); }

std::string findNginx() {
  // PEBBLEWAY_NGINX names another executable; one that is not there stands
  // for a machine without nginx.
  if (const char* chosen = std::getenv("PEBBLEWAY_NGINX")) return access(chosen, X_OK) == 0 ? chosen : "";
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
    if (access(candidate, X_OK) == 0) return candidate;
  return "";
}

// These paths lead into the source tree, so nginx reads the configuration files there and not an
// installed copy.
std::string endpointsConfPath() { return std::string(PEBBLEWAY_SOURCE_DIR) + "/server/nginx/pebbleway-endpoints.conf"; }
std::string brotliStaticModule() { return access(kBrotliStatic, R_OK) == 0 ? kBrotliStatic : ""; }
std::string webConfPath() { return std::string(PEBBLEWAY_SOURCE_DIR) + "/server/nginx/pebbleway-web.conf"; }
std::string siteConfPath() { return std::string(PEBBLEWAY_SOURCE_DIR) + "/server/nginx/pebbleway-site.conf"; }

}  // namespace net_test
