#pragma once
// Command line of the content server.
#include <string>
#include <vector>

#include "generation_options.h"

namespace pebbleway_server {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 7982;         // 0: any free port (printed at start)
  std::string pagesDir;    // holds page_N.txt; empty: the installed pages (choosePagesDir)
  std::string configFile;  // the update check's answer; empty: an object of empty strings
  std::string publicUrl;   // base of the page addresses; empty: the name the request came by
  std::string trustedProxy;  // address whose X-Forwarded-Proto/-Host are believed; empty: none
  // The names page addresses may be built on; a request by another Host
  // gets the first. Empty: any plain host name.
  std::vector<std::string> allowedHosts;
  int threads = 64;        // request workers (one per open connection)
  int requestTimeout = 10; // seconds a connection has to send each whole request
  std::string webDir;      // the browser build to serve as well; empty: none
  std::string logFile;     // appended to, reopened on SIGHUP; empty: stderr
  bool combinedLog = false;  // request lines in nginx's "combined" form
  // Every line starts with its time, unless the journal takes the lines
  // (it keeps the time itself).
  bool logTimes = true;
  GenerationOptions generation;
  // An answer goes on while the client reads at least sendWindowBytes in
  // every sendWindowMs (1 KiB/s over 10 s): slow links finish, gone ones
  // free their worker.
  int sendWindowBytes = 10 * 1024;
  int sendWindowMs = 10000;
};

enum class OptionsResult { Run, Help, Version, Error };

// Takes --name=value and --name value alike. A bad option anywhere wins
// over --help and --version. On Error, `error` says what is wrong.
OptionsResult parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error);
const char* serverUsage();

}  // namespace pebbleway_server
