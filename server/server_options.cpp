/*
 * Turns the argument vector into a ServerOptions by way of getopt_long. parseServerOptions() runs
 * the scan and hands each option that takes a value to takeOption(), which checks it and either
 * stores it or fills the shared error string; a non-empty error ends the scan. Options are stored
 * as they are met, so after an Error the structure may be partly filled. The scan uses getopt's
 * global state, so two parses must not run at the same time.
 */
#include "server_options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pebbleway_server {

namespace {

// Accepts a whole decimal number within low..high and leaves `out` untouched otherwise. The limits
// must themselves fit an int, since the value is narrowed after the check.
bool parseInt(const char* text, long low, long high, int& out) {
  // strtol turns an empty text into 0 with nothing left over, so without this test "--port=" would
  // pass as port 0.
  if (!*text) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // `*end` catches trailing characters: "80x" stops at the x and is refused.
  if (errno || *end || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Options past the letters getopt hands back for short ones.
enum Option {
  kHelp = 'h',
  // Starts above any character code, so no long option can be mistaken for 'h', '?' or ':' in the
  // scan.
  kVersion = 1000,
  kPort,
  kPages,
  kConfig,
  kPublicUrl,
  kBind,
  kThreads,
  kRequestTimeout,
  kWeb,
  kTrustedProxy,
  kAllowedHost,
  kLog,
  kLogFormat,
  kGeneration,  // handed to parseGenerationOption by name
};

// The options sharing kGeneration are told apart by their name in this table. The row of zeros
// marks the end for getopt_long.
const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"port", required_argument, nullptr, kPort},
    {"pages", required_argument, nullptr, kPages},
    {"config", required_argument, nullptr, kConfig},
    {"public-url", required_argument, nullptr, kPublicUrl},
    {"bind", required_argument, nullptr, kBind},
    {"threads", required_argument, nullptr, kThreads},
    {"request-timeout", required_argument, nullptr, kRequestTimeout},
    {"web", required_argument, nullptr, kWeb},
    {"trusted-proxy", required_argument, nullptr, kTrustedProxy},
    {"allowed-host", required_argument, nullptr, kAllowedHost},
    {"log", required_argument, nullptr, kLog},
    {"log-format", required_argument, nullptr, kLogFormat},
    {"cache", required_argument, nullptr, kGeneration},
    {"content-seed", required_argument, nullptr, kGeneration},
    {"page-limit", required_argument, nullptr, kGeneration},
    {"generators", required_argument, nullptr, kGeneration},
    {"generate-wait", required_argument, nullptr, kGeneration},
    {"generate-limit", required_argument, nullptr, kGeneration},
    {nullptr, 0, nullptr, 0},
};

// One option and its value; false with `error` set when the value is bad.
bool takeOption(int code, const char* name, const char* value, ServerOptions& options, std::string& error) {
  // Success is judged by `error` alone, so it must be empty on entry. A repeated option overwrites
  // the earlier value, except --allowed-host, which collects them.
  switch (code) {
    case kPort:
      if (!parseInt(value, 0, 65535, options.port)) error = std::string("bad port ") + value;
      break;
    case kThreads:
      if (!parseInt(value, 1, 1024, options.threads)) error = std::string("bad thread count ") + value;
      break;
    case kRequestTimeout:
      if (!parseInt(value, 1, 3600, options.requestTimeout)) error = std::string("bad request timeout ") + value;
      break;
    case kPages: options.pagesDir = value; break;
    case kConfig: options.configFile = value; break;
    case kPublicUrl: options.publicUrl = value; break;
    case kBind: options.bind = value; break;
    case kWeb: options.webDir = value; break;
    case kLogFormat:
      if (std::strcmp(value, "plain") == 0) options.combinedLog = false;
      else if (std::strcmp(value, "combined") == 0) options.combinedLog = true;
      else error = std::string("bad log format ") + value + " (plain or combined)";
      break;
    case kLog:
      // An empty logFile already means stderr, so an empty value is refused rather than quietly
      // taken as that.
      if (!*value) error = "--log needs a file";
      else options.logFile = value;
      break;
    case kTrustedProxy: options.trustedProxy = value; break;
    case kAllowedHost:
      // An empty name would still make the list non-empty, and an empty list is what stands for
      // any plain host name.
      if (!*value) error = "--allowed-host needs a host name";
      else options.allowedHosts.push_back(value);
      break;
    case kGeneration:
      // The table holds names without dashes, so they are put back here. Because the name comes
      // from the table, a shortened option arrives under its full name.
      parseGenerationOption(std::string("--") + name, value, options.generation, error);
      break;
  }
  return error.empty();
}

}  // namespace

const char* serverUsage() {
  // The defaults quoted in this text (port 7982, 64 threads, 10 seconds) are written by hand and
  // have to be kept equal to the initial values in ServerOptions.
  return "usage: pebbleway-server [--pages=DIR] [--port=N] [OPTION]...\n"
         "  -h, --help         print this and exit\n"
         "  --version          print the version and exit\n"
         "  --pages=DIR        directory of the level pages page_N.txt (default: the pages\n"
         "                     installed with the server, share/pebbleway/pages)\n"
         "  --port=N           port to listen on (default 7982; 0 picks a free one)\n"
         "  --bind=ADDR        address to listen on (default 127.0.0.1)\n"
         "  --config=FILE      JSON object answered to the update check (default: empty strings)\n"
         "  --public-url=URL   base of the page addresses handed out (default: the\n"
         "                     scheme and Host the request came by)\n"
         "  --allowed-host=NAME\n"
         "                     a name players reach the server by (repeatable); a request\n"
         "                     by any other Host gets page addresses on the first one\n"
         "  --trusted-proxy=ADDR\n"
         "                     a TLS proxy at ADDR in front: its X-Forwarded-Proto and\n"
         "                     X-Forwarded-Host name the page addresses\n"
         "  --threads=N        request workers, one per open connection (default 64)\n"
         "  --request-timeout=SECONDS\n"
         "                     time a connection has to send a whole request, from its\n"
         "                     start or the end of the previous answer; then it is\n"
         "                     closed (default 10)\n"
         "  --web=DIR          also serve the browser build in DIR (its page at /)\n"
         "  --log=FILE         append the log to FILE, reopened on SIGHUP (default: stderr)\n"
         "  --log-format=FORM  request lines as plain (time, client, request, status, body\n"
         "                     bytes sent, time taken, user agent; the default) or combined\n"
         "                     (nginx's form, which log tools read)\n";
}

OptionsResult parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error) {
  // getopt_long may reorder what it is given, so it works on a copy.
  std::vector<char*> args;
  std::vector<std::string> copies(argv, argv + argc);
  // `args` points into the strings of `copies`, so `copies` must not grow or change from here on
  // and has to outlive the scan.
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  bool help = false, version = false;
  error.clear();
  optind = 0;  // a fresh scan, whatever an earlier one left
  opterr = 0;  // the problem is said once, by the caller
  for (;;) {
    // Stays -1 for the short -h, which matches no table row. That is why kHelp is handled below
    // before kOptions[index] is read.
    int index = -1;
    // The leading "+" stops the scan at the first argument that is not an option, and the ":"
    // after it makes a missing value come back as ':' instead of '?', which lets the two messages
    // differ.
    const int code = getopt_long(argc, args.data(), "+:h", kOptions, &index);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      // For a long option optind has already moved past it, so the culprit sits one before.
      // Cutting at '=' turns "--prot=80" into "--prot" in the message.
      std::string arg = args[optind - 1] ? args[optind - 1] : "";
      arg = arg.substr(0, arg.find('='));
      error = code == ':' ? arg + " needs a value" : "unknown option " + arg;
      return OptionsResult::Error;
    }
    // Only noted, not returned at once, so the rest is still checked: "--help --port=x" ends in
    // Error.
    if (code == kHelp) help = true;
    else if (code == kVersion) version = true;
    else if (!takeOption(code, kOptions[index].name, optarg, options, error)) return OptionsResult::Error;
  }
  // Whatever the scan stopped at is left over, and the server takes no plain arguments, so the
  // first of them is reported.
  if (optind < argc) {
    error = std::string("unexpected argument ") + args[optind];
    return OptionsResult::Error;
  }
  // With both flags given, help wins over version.
  if (help) return OptionsResult::Help;
  return version ? OptionsResult::Version : OptionsResult::Run;
}

}  // namespace pebbleway_server
