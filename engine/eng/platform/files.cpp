/*
 * Finds the game's folders and files on a POSIX system, and reads and writes whole files there.
 * Reads pass through resolve, which tries the asset roots and then the current directory, and end
 * in readRangeResolved. Writes first get an absolute target, then checks on what stands there, and
 * finish in replaceAtomically or, for devices and FIFOs, in writeThrough. The three folders and
 * the asset roots are shared between threads under mutex_, and a folder is created when it is
 * first asked for. Failures are mostly logged and returned as false, -1 or an empty result rather
 * than thrown.
 */
#include "eng/platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "eng/base/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Callers append names directly to the result, so it must end in a slash: "/a" becomes "/a/",
// "/a/" stays, and an empty string becomes "/".
std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // Without a usable HOME the password database is asked for this user's folder, and /tmp is the
  // last resort, so the result is never empty.
  if (const passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  }
  return "/tmp";
}

// <$variable or ~/fallback>/pebbleway/. XDG says a relative value is
// invalid and must be ignored.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* xdg = std::getenv(variable);
  if (xdg && xdg[0] == '/') return withSlash(xdg) + "pebbleway/";
  // With a home of "/home/u" and a fallback of ".cache" this gives "/home/u/.cache/pebbleway/".
  return withSlash(homeDir()) + fallback + "/pebbleway/";
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string absoluteFromCwd(const std::string& path) {
  if (isAbsolute(path)) return path;
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  // Making the path absolute fails when the current directory can not be read, and the empty
  // string tells absoluteTarget so.
  return ec ? std::string() : abs.string();
}

// write may take fewer bytes than offered: if 4 of 10 go out, the next round offers the remaining
// 6 from p + 4. A signal that interrupts the call is no failure, and zero bytes succeed at once.
bool writeAll(int fd, const unsigned char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Without syncing the directory the rename itself may not survive a power cut.
void syncDirectory(const std::string& dir) {
  // A folder that can not be opened is skipped: by now the new file is already in place.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

Files& Files::instance() {
  static Files files;
  return files;
}

Files::Files()
    : data_{defaultWritablePath()}, state_{defaultStatePath()}, cache_{defaultCachePath()} {}

std::string Files::defaultWritablePath() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
std::string Files::defaultStatePath() { return xdgFolder("XDG_STATE_HOME", ".local/state"); }
std::string Files::defaultCachePath() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

void Files::setWritablePath(const std::string& dir) {
  std::string path = withSlash(dir);
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) log("files: can not create writable directory %s: %s", path.c_str(), ec.message().c_str());
  std::lock_guard<std::mutex> lock(mutex_);
  // Marked as created even when that failed above, so folder() neither tries again nor logs it a
  // second time.
  for (Folder* f : {&data_, &state_, &cache_}) *f = Folder{path, true};
}

// The lock is held through the creation, so two threads asking at once do not both do it. The flag
// is set after a failure too, which keeps the log to one line per folder.
const std::string& Files::folder(Folder& f) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!f.created) {
    std::error_code ec;
    fs::create_directories(f.path, ec);
    if (ec) log("files: can not create writable directory %s: %s", f.path.c_str(), ec.message().c_str());
    f.created = true;
  }
  return f.path;
}

const std::string& Files::writablePath() const { return folder(data_); }
const std::string& Files::statePath() const { return folder(state_); }
const std::string& Files::cachePath() const { return folder(cache_); }

void Files::setAssetRoots(std::vector<std::string> roots) {
  // fullPath joins root and name without adding a separator, so the slash has to be here.
  for (std::string& r : roots) r = withSlash(r);
  std::lock_guard<std::mutex> lock(mutex_);
  roots_ = std::move(roots);
}

std::vector<std::string> Files::assetRoots() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return roots_;
}

std::string Files::fullPath(const std::string& path) const {
  if (path.empty()) return "";
  if (isAbsolute(path)) return path;
  // Works on a copy, so the mutex is not held while the disk is searched.
  std::vector<std::string> roots = assetRoots();
  std::error_code ec;
  for (const std::string& root : roots) {
    std::string candidate = root + path;
    // An error counts as not found here, and the search goes on with the next root.
    if (fs::exists(candidate, ec)) return candidate;
  }
  // Paths given on the command line (scripts, output files) are relative to
  // where the program was started.
  if (fs::exists(path, ec)) {
    fs::path abs = fs::absolute(path, ec);
    if (!ec) return abs.lexically_normal().string();
  }
  return "";
}

std::string Files::resolve(const std::string& path) const { return fullPath(path); }

bool Files::exists(const std::string& path) const {
  std::string p = resolve(path);
  std::error_code ec;
  // fullPath hands back an absolute path without looking at the disk, so a name that resolved may
  // still be missing.
  return !p.empty() && fs::exists(p, ec);
}

bool Files::isDirectory(const std::string& path) const {
  std::string p = resolve(path);
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

long long Files::size(const std::string& path) const {
  std::string p = resolve(path);
  if (p.empty()) return -1;
  std::error_code ec;
  auto n = fs::file_size(p, ec);
  if (ec) return -1;
  return static_cast<long long>(n);
}

std::vector<unsigned char> Files::readBytes(const std::string& path) const {
  std::string p = resolve(path);
  std::error_code ec;
  // Directories are turned away here, and FIFOs too, since opening one for reading would wait for
  // a writer.
  if (p.empty() || !fs::is_regular_file(p, ec)) {
    log("files: can not read %s: no such file", path.c_str());
    return {};
  }
  return readRangeResolved(p, 0, -1);
}

std::vector<unsigned char> Files::readRange(const std::string& path, long long offset, long long count) const {
  std::string p = resolve(path);
  std::error_code ec;
  // A negative offset is refused with the same message as a missing file, while a negative count
  // means up to the end.
  if (p.empty() || !fs::is_regular_file(p, ec) || offset < 0) {
    log("files: can not read %s: no such file", path.c_str());
    return {};
  }
  return readRangeResolved(p, offset, count);
}

std::vector<unsigned char> Files::readRangeResolved(const std::string& p, long long offset, long long count) const {
  // One sized read: the packed containers are megabytes, read on the main thread.
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) {
    log("files: can not read %s: %s", p.c_str(), std::strerror(errno));
    return {};
  }
  std::vector<unsigned char> out;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long long size = std::ftell(f);
    if (size >= 0 && offset <= size) {
      // With a size of 100 and an offset of 90, a count of 20 is cut to 10 and a count of -1 gives
      // 10 as well. An offset equal to the size gives 0 bytes.
      long long n = count < 0 ? size - offset : std::min(count, size - offset);
      out.resize(static_cast<size_t>(n));
      std::fseek(f, static_cast<long>(offset), SEEK_SET);
      size_t got = n > 0 ? std::fread(out.data(), 1, out.size(), f) : 0;
      // Keeps only what was really read, for instance when the file shrank after it was measured.
      out.resize(got);
    }
  }
  std::fclose(f);
  return out;
}

std::string Files::readText(const std::string& path) const {
  std::vector<unsigned char> bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

namespace {

// Fills the "%s stands there" part of a log line; callers ask only about things that are not
// regular files.
const char* kindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The temporary-file-and-rename write; `path` is absolute and names a
// regular file or nothing.
bool replaceAtomically(const std::string& path, const void* data, size_t n) {
  fs::path target(path);
  // An absolute path always has a parent ("/" at the least).
  const std::string dir = target.parent_path().string();
  // The temporary file sits beside its target because rename is atomic only within one file
  // system. For "/a/b.txt" the template is "/a/.b.txt.tmp-XXXXXX".
  std::string tmpl = withSlash(dir) + "." + target.filename().string() + ".tmp-XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
  std::vector<char> tmp(tmpl.begin(), tmpl.end());
  tmp.push_back('\0');
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    log("files: can not write %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  // mkstemp makes the file 0600; an ordinary data file should follow the umask.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);

  // The data must be on disk before the rename; otherwise a power cut could leave the final name
  // on an incomplete file.
  bool ok = writeAll(fd, static_cast<const unsigned char*>(data), n) && ::fsync(fd) == 0;
  // Saved now, because close and unlink may change errno before the message is logged.
  int err = errno;
  // close can still report a failed write, but an earlier error is kept as the more telling one.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.data(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  // Up to here the target has not been touched, so removing the temporary file leaves the old
  // content as it was.
  if (!ok) {
    ::unlink(tmp.data());
    log("files: can not write %s: %s", path.c_str(), std::strerror(err));
    return false;
  }
  syncDirectory(dir);
  return true;
}

// Into what is already there: a device, or a FIFO someone reads (opened
// without waiting, so a FIFO nobody reads refuses instead of hanging).
bool writeThrough(const std::string& path, const void* data, size_t n) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENXIO is what a non-blocking open for writing reports when a FIFO has no reader.
    log("files: can not write %s: %s", path.c_str(), errno == ENXIO ? "nobody reads it" : std::strerror(errno));
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The descriptor blocks again by now, so a slow reader makes the write wait instead of failing
  // with EAGAIN.
  bool ok = writeAll(fd, static_cast<const unsigned char*>(data), n);
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) log("files: can not write %s: %s", path.c_str(), std::strerror(err));
  return ok;
}

// Compares whole path components, so "/a/bc" is not within "/a/b" although the text begins the
// same. Both paths should be canonical, since links and ".." are not resolved here.
bool isWithin(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the trailing slash
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

// Logs the reason itself and returns "" on failure, so callers just return false. From "/home/u",
// "shots/a.png" becomes "/home/u/shots/a.png", while "shots/" is refused.
std::string absoluteTarget(const std::string& given) {
  if (given.empty() || given.back() == '/') {
    log("files: can not write \"%s\": not a file name", given.c_str());
    return "";
  }
  std::string path = absoluteFromCwd(given);
  if (path.empty()) log("files: can not write %s: no current directory", given.c_str());
  return path;
}

}  // namespace

bool Files::writeText(const std::string& path, const std::string& data) const {
  return writeBytes(path, data.data(), data.size());
}

bool Files::writeBytes(const std::string& given, const void* data, size_t n) const {
  const std::string path = absoluteTarget(given);
  if (path.empty()) return false;
  // Where the name really leads: a link inside the writable directory may be
  // followed, one that leads out of it (the link itself or a linked folder on
  // the way) is not: the game would overwrite a file it does not own.
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) {
    log("files: can not write %s: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  // A difference from the purely textual form shows that a link was followed on the way: with /w
  // linked to /data, "/w/a" turns into "/data/a". The second test catches a final link that could
  // not be followed.
  const bool linked = real != fs::path(path).lexically_normal() || fs::is_symlink(path, ec);
  bool inOwnFolder = false;
  // The folders are resolved like the target, so a home folder that is itself reached through a
  // link still matches.
  for (const std::string& own : {writablePath(), statePath(), cachePath()})
    inOwnFolder = inOwnFolder || isWithin(real, fs::weakly_canonical(own, ec));
  // Only linked paths are held to the writable folders; a plain path elsewhere passes on to the
  // next checks.
  if (linked && !inOwnFolder) {
    log("files: refusing to write %s: it leads out of the writable folders, to %s", path.c_str(), real.c_str());
    return false;
  }
  struct stat st {};
  // rename would silently replace a FIFO, socket or device node, so the kind is checked first.
  if (::lstat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    log("files: refusing to write %s: %s stands there", path.c_str(), kindName(st.st_mode));
    return false;
  }
  if (::lstat(real.c_str(), &st) != 0 && fs::is_symlink(path, ec)) {
    log("files: refusing to write %s: a link to nothing", path.c_str());
    return false;
  }
  // Writing to the resolved name replaces the file behind a link and leaves the link in place.
  return replaceAtomically(real.string(), data, n);
}

bool Files::writeOutput(const std::string& path, const std::string& data) const {
  return writeOutputBytes(path, data.data(), data.size());
}

bool Files::writeOutputBytes(const std::string& given, const void* data, size_t n) const {
  const std::string path = absoluteTarget(given);
  if (path.empty()) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // The lstat below overwrites errno, and the reason stat failed is still needed after it.
    const int err = errno;
    if (::lstat(path.c_str(), &st) == 0) {
      log("files: refusing to write %s: a link to nothing", path.c_str());
      return false;
    }
    // ENOENT means the name is free; another error, such as a folder that may not be searched, is
    // reported.
    if (err != ENOENT) {
      log("files: can not write %s: %s", path.c_str(), std::strerror(err));
      return false;
    }
    return replaceAtomically(path, data, n);
  }
  if (S_ISREG(st.st_mode)) {
    std::error_code ec;
    // rename replaces a link rather than what it points to, so the real name is used.
    const fs::path real = fs::canonical(path, ec);
    return replaceAtomically(ec ? path : real.string(), data, n);
  }
  if (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode)) {
    log("files: refusing to write %s: %s stands there", path.c_str(), kindName(st.st_mode));
    return false;
  }
  return writeThrough(path, data, n);
}

bool Files::createDirectories(const std::string& dir) const {
  std::error_code ec;
  if (dir.empty()) return false;
  fs::create_directories(dir, ec);
  // create_directories also returns false for a folder that already exists, so success is judged
  // by the error code and by what is there now.
  if (ec || !fs::is_directory(dir, ec)) {
    log("files: can not create directory %s: %s", dir.c_str(), ec ? ec.message().c_str() : "not a directory");
    return false;
  }
  return true;
}

bool Files::remove(const std::string& path) const {
  std::error_code ec;
  if (path.empty()) return false;
  // Nothing at the path gives false without an error, so that case is not logged. The path is not
  // looked up in the asset roots, unlike in reads.
  bool removed = fs::remove(path, ec);
  if (ec) log("files: can not remove %s: %s", path.c_str(), ec.message().c_str());
  return removed;
}

std::vector<std::string> Files::list(const std::string& dir) const {
  std::vector<std::string> names;
  std::string p = resolve(dir);
  std::error_code ec;
  if (p.empty() || !fs::is_directory(p, ec)) return names;
  // The error_code form of increment is used because ++ would throw. After an error the names
  // gathered so far are still returned, sorted.
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  if (ec) log("files: can not list %s: %s", p.c_str(), ec.message().c_str());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace eng
