#pragma once
// File access for the whole game: the writable folders (the data folder for
// progress, downloaded pages and editor files; the state folder for the
// window's place; the cache folder for the extracted sounds), packaged-asset
// lookup, and whole-file
// reads and atomic writes. This is the one place that knows where files live,
// so a later web build replaces only this pair.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Files {
 public:
  static Files& instance();

  // One folder for all three kinds (a run that names its own folder, as
  // --writable does). Stored with a trailing '/'; created when missing.
  void setWritablePath(const std::string& dir);
  // The data folder. Default: $XDG_DATA_HOME/pebbleway/, else
  // ~/.local/share/pebbleway/ (created on first use).
  const std::string& writablePath() const;
  // The state folder. Default: $XDG_STATE_HOME/pebbleway/, else
  // ~/.local/state/pebbleway/ (created on first use).
  const std::string& statePath() const;
  // The cache folder: what the game can make again. Default:
  // $XDG_CACHE_HOME/pebbleway/, else ~/.cache/pebbleway/ (created on first use).
  const std::string& cachePath() const;
  // The defaults from the current environment (what the constructor uses).
  static std::string defaultWritablePath();
  static std::string defaultStatePath();
  static std::string defaultCachePath();

  // Packaged-asset search roots, searched in this order.
  void setAssetRoots(std::vector<std::string> roots);
  std::vector<std::string> assetRoots() const;

  // Absolute paths are returned as they are; a relative path becomes the
  // first asset root that holds it, else the path from the current directory
  // when it exists there (command-line files), else "".
  std::string fullPath(const std::string& path) const;

  // Reads take absolute paths or asset-relative ones (through fullPath).
  bool exists(const std::string& path) const;
  bool isDirectory(const std::string& path) const;
  long long size(const std::string& path) const;  // -1 when missing
  std::string readText(const std::string& path) const;  // "" when missing (logged)
  std::vector<unsigned char> readBytes(const std::string& path) const;
  // At most `count` bytes from `offset` (fewer at the end of the file); empty
  // when the file is missing or the offset lies past its end.
  std::vector<unsigned char> readRange(const std::string& path, long long offset, long long count) const;

  // Writes resolve a relative path from the current directory, as the
  // command line gives them; game data always uses absolute paths under the
  // writable directory.
  //
  // The game's own data files: the data goes to a temporary file in the same
  // directory, is synced, then renamed over the target, so a reader or a
  // crash sees the old or the new file, never half of one. The target's
  // directory must exist. Anything but a regular file at the target (a
  // directory, FIFO, device) is refused and left alone, and so is a path
  // whose links lead out of the writable folders.
  bool writeText(const std::string& path, const std::string& data) const;
  bool writeBytes(const std::string& path, const void* data, size_t n) const;
  // Output the command line asks for (a script's shot, tree, stats): a new
  // or regular file is replaced as above, through any link, so the link
  // stays; a device or a FIFO that is being read is written through; a
  // directory, a FIFO without a reader or a dangling link is refused.
  bool writeOutput(const std::string& path, const std::string& data) const;
  bool writeOutputBytes(const std::string& path, const void* data, size_t n) const;
  bool createDirectories(const std::string& dir) const;
  bool remove(const std::string& path) const;  // a file or an empty directory
  std::vector<std::string> list(const std::string& dir) const;  // entry names, sorted

 private:
  std::vector<unsigned char> readRangeResolved(const std::string& resolved, long long offset, long long count) const;
  Files();
  std::string resolve(const std::string& path) const;

  struct Folder {
    std::string path;
    bool created = false;
  };
  const std::string& folder(Folder& f) const;

  mutable std::mutex mutex_;  // the sound worker thread writes files too
  mutable Folder data_, state_, cache_;
  std::vector<std::string> roots_;
};

}  // namespace eng
