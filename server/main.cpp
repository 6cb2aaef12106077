// pebbleway-server: the content server for local play, tests and small
// deployments. Larger ones serve the same pages with the nginx site under
// nginx/.
#include <signal.h>

#include <cstdio>
#include <thread>

#include "content_server.h"
#include "installed_pages.h"
#include "open_files.h"
#include "web_files.h"

namespace {

pebbleway_server::ContentServer* gServer = nullptr;

void waitForSignals(sigset_t set) {
  int sig = 0;
  sigwait(&set, &sig);
  if (gServer) gServer->stop();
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

  // SIGINT and SIGTERM end the run cleanly; every thread started from here
  // on inherits the blocked mask, so only the waiter sees them.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const size_t openFiles = raiseOpenFileLimit();

  ContentServer server(options, [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  });
  if (!server.bind(error)) {
    std::fprintf(stderr, "pebbleway-server: %s\n", error.c_str());
    return 1;
  }
  gServer = &server;
  std::thread waiter(waitForSignals, set);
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
