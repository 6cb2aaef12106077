/*
 * Turns the argument list into ServerOptions in one pass from left to right, and holds the usage
 * text. Values are stored as they are read, so a repeated --port keeps its last value and an error
 * leaves earlier options already changed. The first help request or error reached ends the pass;
 * the arguments after it are not looked at.
 */
#include "server_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pebbleway_server {

namespace {

// Takes a whole decimal number from `low` to `high`; `out` is written only on success. Empty text
// needs its own test: strtol gives 0 for it with `end` at the terminator, so an empty --port would
// pass as 0. `*end` refuses "80x", errno a number too large for long, and the callers' ranges all
// fit an int.
bool parseInt(const char* text, long low, long high, int& out) {
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno || *end || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

const char* serverUsage() {
  return "usage: pebbleway-server [--pages DIR] [--port N] [--config FILE] [--public-url URL]\n"
         "                        [--bind ADDR] [--threads N] [--request-timeout SECONDS] [--web DIR]\n"
         "                        [--trusted-proxy ADDR]\n"
         "  --pages DIR        directory of the level pages page_N.txt (default: the pages\n"
         "                     installed with the server, share/pebbleway/pages)\n"
         "  --port N           port to listen on (default 7982; 0 picks a free one)\n"
         "  --config FILE      JSON object answered to the update check (default: empty strings)\n"
         "  --public-url URL   base of the page addresses handed out (default: the\n"
         "                     scheme and Host the request came by)\n"
         "  --trusted-proxy ADDR\n"
         "                     a TLS proxy at ADDR in front: its X-Forwarded-Proto and\n"
         "                     X-Forwarded-Host name the page addresses\n"
         "  --bind ADDR        address to listen on (default 127.0.0.1)\n"
         "  --threads N        request workers, one per open connection (default 64)\n"
         "  --request-timeout SECONDS\n"
         "                     time a connection has to send a whole request, from its\n"
         "                     start or the end of the previous answer; then it is\n"
         "                     closed (default 10)\n"
         "  --web DIR          also serve the browser build in DIR (its page at /)\n";
}

OptionsResult parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return OptionsResult::Help;
    if (isGenerationOption(arg)) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return OptionsResult::Error;
      }
      // Stops only on a true return with a text in `error`, so hand `error` in empty.
      if (parseGenerationOption(arg, argv[++i], options.generation, error) && !error.empty())
        return OptionsResult::Error;
      continue;
    }
    // Keep this list and the branches below in step: a name missing here is refused as unknown,
    // and one without a branch has its value dropped without a word.
    const bool takesValue = arg == "--port" || arg == "--pages" || arg == "--config" || arg == "--public-url" ||
                            arg == "--bind" || arg == "--threads" || arg == "--request-timeout" || arg == "--web" ||
                            arg == "--trusted-proxy";
    if (!takesValue) {
      error = "unknown option " + arg;
      return OptionsResult::Error;
    }
    if (i + 1 >= argc) {
      error = arg + " needs a value";
      return OptionsResult::Error;
    }
    // The next argument is the value whatever it looks like: "--port --help" ends in "bad port
    // --help".
    const char* value = argv[++i];
    if (arg == "--port") {
      if (!parseInt(value, 0, 65535, options.port)) {
        error = std::string("bad port ") + value;
        return OptionsResult::Error;
      }
    } else if (arg == "--threads") {
      if (!parseInt(value, 1, 1024, options.threads)) {
        error = std::string("bad thread count ") + value;
        return OptionsResult::Error;
      }
    } else if (arg == "--request-timeout") {
      if (!parseInt(value, 1, 3600, options.requestTimeout)) {
        error = std::string("bad request timeout ") + value;
        return OptionsResult::Error;
      }
    } else if (arg == "--pages") {
      options.pagesDir = value;
    } else if (arg == "--config") {
      options.configFile = value;
    } else if (arg == "--public-url") {
      options.publicUrl = value;
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--web") {
      options.webDir = value;
    } else if (arg == "--trusted-proxy") {
      options.trustedProxy = value;
    }
  }
  return OptionsResult::Run;
}

}  // namespace pebbleway_server
