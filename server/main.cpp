// pebbleway-server: the content server for local play, tests and small
// deployments. Larger ones serve the same pages with the nginx site under
// nginx/.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "content_server.h"
#include "installed_pages.h"
#include "open_files.h"
#include "web_files.h"

namespace {

pebbleway_server::ContentServer* gServer = nullptr;

// Where log lines go: stderr, or --log's file, which SIGHUP reopens (so a
// rotated log is let go of).
class LogOutput {
 public:
  explicit LogOutput(std::string path) : path_(std::move(path)) { reopen(); }
  ~LogOutput() {
    if (file_ && file_ != stderr) std::fclose(file_);
  }
  bool reopen() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path_.empty()) {
      file_ = stderr;
      return true;
    }
    std::FILE* next = std::fopen(path_.c_str(), "a");
    if (!next) return false;
    if (file_ && file_ != stderr) std::fclose(file_);
    file_ = next;
    return true;
  }
  void write(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) return;
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
  }
  bool open() const { return file_ != nullptr; }

 private:
  std::string path_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
};

// Answers in flight get this long to finish once SIGTERM comes.
constexpr std::chrono::seconds kStopGrace{3};

void waitForSignals(sigset_t set, LogOutput* output) {
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    if (sig == SIGHUP) {
      if (!output->reopen()) output->write("pebbleway-server: cannot reopen the log file; writing on to the old one");
      if (gServer) gServer->reload();
      continue;
    }
    if (gServer) gServer->drain(kStopGrace);
    return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pebbleway_server;
  ServerOptions options;
  std::string error;
  switch (parseServerOptions(argc, argv, options, error)) {
    case OptionsResult::Help:
      std::fputs(serverUsage(), stdout);
      std::fputs(generationUsage(), stdout);
      return 0;
    case OptionsResult::Version:
      std::puts("pebbleway-server " PEBBLEWAY_VERSION);
      return 0;
    case OptionsResult::Error:
      std::fprintf(stderr, "pebbleway-server: %s\n(pebbleway-server --help lists the options)\n", error.c_str());
      return 2;
    case OptionsResult::Run:
      break;
  }
  if (!choosePagesDir(options, executableDir(), error)) {
    std::fprintf(stderr, "pebbleway-server: %s\n%s%s", error.c_str(), serverUsage(), generationUsage());
    return 2;
  }

  // SIGINT and SIGTERM end the run cleanly, SIGHUP reopens the log and
  // checks the configuration; every thread started from here on inherits
  // the blocked mask, so only the waiter sees them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const size_t openFiles = raiseOpenFileLimit();

  // Under systemd the journal keeps each line's time and sorts them by the
  // priority a line starts with.
  const bool journal = std::getenv("JOURNAL_STREAM") != nullptr && options.logFile.empty();
  if (journal) options.logTimes = false;
  LogOutput output(options.logFile);
  if (!output.open()) {
    std::fprintf(stderr, "pebbleway-server: cannot open the log file %s\n", options.logFile.c_str());
    return 1;
  }
  using Level = ContentServer::LogLevel;
  ContentServer server(options, [&output, journal](Level level, const std::string& line) {
    if (!journal) return output.write(line);
    output.write((level == Level::Error ? "<3>" : level == Level::Warning ? "<4>" : "<6>") + line);
  });
  if (!server.bind(error)) {
    std::fprintf(stderr, "%spebbleway-server: %s\n", journal ? "<3>" : "", error.c_str());
    return 1;
  }
  gServer = &server;
  std::thread waiter(waitForSignals, set, &output);
  waiter.detach();

  std::printf("pebbleway-server: serving %s on %s:%d, pages at %s/pages/\n", options.pagesDir.c_str(),
              options.bind.c_str(), server.port(), server.publicUrl().c_str());
  if (openFiles > 0)
    std::printf("pebbleway-server: up to %zu connections at once (open-file limit %zu)\n", server.connectionCap(),
                openFiles);
  if (!options.webDir.empty())
    std::printf("pebbleway-server: the game in the browser at %s/%s\n", server.publicUrl().c_str(), kWebPage);
  std::fflush(stdout);
  const bool ok = server.listen();
  gServer = nullptr;
  return ok ? 0 : 1;
}
