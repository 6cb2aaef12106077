/*
 * Finds the pages folder from the running executable's location when the options name none.
 */
#include "installed_pages.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "server_options.h"

namespace pebbleway_server {

std::string executableDir() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink adds no terminator, so the length it returned bounds the string.
  const std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

bool choosePagesDir(ServerOptions& options, const std::string& executableDir, std::string& error) {
  if (!options.pagesDir.empty()) return true;
  const std::string installed = executableDir + "/" PEBBLEWAY_PAGES_FROM_BIN;
  struct stat st;
  // stat follows links, so a symbolic link to a folder is accepted too.
  if (stat(installed.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "no --pages DIR given and no installed pages at " + installed;
    return false;
  }
  options.pagesDir = installed;
  return true;
}

}  // namespace pebbleway_server
