/*
 * Walks a short table of entry names and target folders, skips those with nothing to do, and hands
 * the rest to moveEntry, whose result decides the count. An entry that fails does not hold up the
 * next one.
 */
#include "host/folder_move.h"

#include <filesystem>
#include <system_error>

#include "eng/base/log.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// A rename, or across file systems a copy and then the removal of the
// original; on any failure the original stays and whatever was half copied
// goes.
bool moveEntry(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // The rename overwrites ec, so a folder that could not be created shows up here as the rename's
  // own failure.
  fs::rename(from, to, ec);
  if (!ec) return true;
  if (ec != std::errc::cross_device_link) {
    eng::log("folders: cannot move %s to %s: %s; it stays", from.c_str(), to.c_str(), ec.message().c_str());
    return false;
  }
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) {
    eng::log("folders: cannot copy %s to %s: %s; it stays", from.c_str(), to.c_str(), ec.message().c_str());
    std::error_code ignored;
    // The caller has checked that nothing stood at the target, so this removes only what the copy
    // made.
    fs::remove_all(to, ignored);
    return false;
  }
  fs::remove_all(from, ec);
  return true;
}

}  // namespace

int moveToOwnFolders(const AppFolders& folders) {
  struct Move {
    const char* name;
    const std::string& to;
  };
  const Move moves[] = {{"settings.json", folders.state}, {"sound", folders.cache}};
  int moved = 0;
  for (const Move& m : moves) {
    const fs::path from = fs::path(folders.data) / m.name;
    const fs::path to = fs::path(m.to) / m.name;
    std::error_code ec;
    // equivalent compares the folders themselves, not their spelling, and symlink_status does not
    // follow links, so a dangling link still counts as an entry.
    if (fs::equivalent(folders.data, m.to, ec) || !fs::exists(fs::symlink_status(from, ec))) continue;
    if (fs::exists(fs::symlink_status(to, ec))) {
      eng::log("folders: %s is already in %s; the older %s stays", m.name, m.to.c_str(), from.c_str());
      continue;
    }
    if (moveEntry(from, to)) {
      eng::log("folders: moved %s to %s", from.c_str(), to.c_str());
      ++moved;
    }
  }
  return moved;
}

}  // namespace host
