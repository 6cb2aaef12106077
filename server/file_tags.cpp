/*
 * Gives a file a quoted tag made from its content and checks an If-None-Match list against such a
 * tag. tagOf() keeps each tag with the size and modification time it belongs to and hashes again
 * only when one of them differs; an empty tag means the file could not be read.
 */
#include "file_tags.h"

#include <cstdio>
#include <vector>

namespace pebbleway_server {

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a: enough to tell the versions of one file apart.
std::string hashTag(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return "";
  std::uint64_t h = 1469598103934665603ull;
  std::vector<unsigned char> piece(64 * 1024);
  size_t n;
  while ((n = std::fread(piece.data(), 1, piece.size(), f)) > 0)
    for (size_t i = 0; i < n; ++i) h = (h ^ piece[i]) * 1099511628211ull;
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return "";
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace

std::string FileTags::tagOf(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return "";
  const auto modified = fs::last_write_time(file, ec);
  if (ec) return "";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = known_.find(file.string());
    if (it != known_.end() && it->second.size == size && it->second.modified == modified) return it->second.tag;
  }
  // Hashed outside the lock: a large file must not hold up the others.
  std::string tag = hashTag(file);
  if (tag.empty()) return "";
  std::lock_guard<std::mutex> lock(mutex_);
  // Size and time were taken before hashing, so a file whose size or time changed meanwhile fails
  // the comparison on the next call and is hashed again.
  known_[file.string()] = {size, modified, tag};
  return tag;
}

// With the list "a", W/"b" and the tag "b", the second item loses its space and its W/ and then
// matches. A * holds even when the tag is empty.
bool noneMatchHolds(const std::string& ifNoneMatch, const std::string& tag) {
  size_t at = 0;
  while (at < ifNoneMatch.size()) {
    size_t end = ifNoneMatch.find(',', at);
    if (end == std::string::npos) end = ifNoneMatch.size();
    std::string item = ifNoneMatch.substr(at, end - at);
    at = end + 1;
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.erase(0, 1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    if (item == "*") return true;
    if (item.rfind("W/", 0) == 0) item.erase(0, 2);
    if (!tag.empty() && item == tag) return true;
  }
  return false;
}

}  // namespace pebbleway_server
