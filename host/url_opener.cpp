#include "host/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "eng/base/log.h"

extern char** environ;

namespace host {
namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The address as it may appear in a log line: short, with nothing that could
// break the line or pass for another one.
std::string printable(const std::string& url) {
  std::string out;
  for (char c : url.substr(0, 200)) {
    unsigned char u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (url.size() > 200) out += "...";
  return out;
}

}  // namespace

bool isWebAddress(const std::string& url) {
  size_t schemeEnd;
  if (startsWithNoCase(url, "http://"))
    schemeEnd = 7;
  else if (startsWithNoCase(url, "https://"))
    schemeEnd = 8;
  else
    return false;
  if (url.size() == schemeEnd) return false;
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool openWebAddress(const std::string& url, const std::string& program) {
  if (!isWebAddress(url)) {
    eng::log("Desktop host: refused to open \"%s\": only http and https addresses are opened",
             printable(url).c_str());
    return false;
  }
  std::string prog = program;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int rc = prog.find('/') == std::string::npos ? posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ)
                                                : posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    eng::log("Desktop host: could not start %s for \"%s\": %s", prog.c_str(), printable(url).c_str(),
             std::strerror(rc));
    return false;
  }
  // The opener usually hands the address to a running browser and exits;
  // waiting for it elsewhere keeps the frame loop free and leaves no zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace host
