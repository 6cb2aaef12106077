#include "net/page_check.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

#include "core/level_pages.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace net {

namespace {

// The page reader does not check the encoding, and the records' number rules
// stop at the first byte that is not a digit, so bytes that are not UTF-8
// would pass inside a record.
bool isUtf8(std::string_view text) {
  struct Drop {
    void Put(char) {}
  } out;
  rapidjson::MemoryStream in(text.data(), text.size());
  while (in.Tell() < text.size())
    if (!rapidjson::UTF8<>::Validate(in, out)) return false;
  return true;
}

// A stored page's size and change time when it was last found playable: a
// level start asks about the current and the next page, and a page that has
// not changed since need not be read and parsed again.
struct Seen {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type changed;
  bool operator==(const Seen&) const = default;
};
std::map<std::string, Seen>& playableSeen() {
  static std::map<std::string, Seen> seen;
  return seen;
}
bool stamp(const std::string& path, Seen& out) {
  std::error_code ec;
  out.size = std::filesystem::file_size(path, ec);
  if (ec) return false;
  out.changed = std::filesystem::last_write_time(path, ec);
  return !ec;
}

std::string asideName(const std::string& path) {
  eng::Files& files = eng::Files::instance();
  for (int n = 1;; ++n) {
    std::string name = path + ".broken-" + std::to_string(n);
    if (!files.exists(name)) return name;
  }
}

}  // namespace

bool isLevelPage(std::string_view text, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  // The JSON reader takes a zero byte for the end of the text, so a page with
  // junk after one would pass; a page file is text and never holds one.
  if (text.find('\0') != std::string_view::npos) {
    *why = "holds a zero byte";
    eng::log("Downloaded page holds a zero byte (%zu bytes)", text.size());
    return false;
  }
  if (!isUtf8(text)) {
    *why = "is not UTF-8 text";
    eng::log("Downloaded page is not UTF-8 text (%zu bytes)", text.size());
    return false;
  }
  if (!core::isPlayablePage(text, why, true)) {
    eng::log("Downloaded page is not a playable level page: %s (%zu bytes)", why->c_str(), text.size());
    return false;
  }
  return true;
}

bool keepStoredPage(const std::string& path) {
  eng::Files& files = eng::Files::instance();
  if (!files.exists(path)) return false;
  Seen now;
  const bool stamped = !files.isDirectory(path) && stamp(path, now);
  if (stamped) {
    auto it = playableSeen().find(path);
    if (it != playableSeen().end() && it->second == now) return true;
  }
  playableSeen().erase(path);
  const std::string text = files.isDirectory(path) ? std::string() : files.readText(path);
  std::string why;
  if (core::isPlayablePage(text, &why, true)) {
    if (stamped) playableSeen()[path] = now;
    return true;
  }
  // Renamed, not copied: a file that could not be read, or a directory in
  // the page's place, keeps all it holds.
  const std::string aside = asideName(path);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    eng::log("Stored page %s is not playable (%s): moved aside as %s, it is downloaded again", path.c_str(),
             why.c_str(), aside.c_str());
  } else {
    eng::log("Stored page %s is not playable (%s) and could not be moved aside (%s); it is downloaded again",
             path.c_str(), why.c_str(), std::strerror(errno));
  }
  return false;
}

}  // namespace net
