/*
 * Replaces and splits text by value, leaving the caller's strings unchanged.
 */
#include "res/string_util.h"

#include <sstream>

namespace {

std::string upper(std::string s) {
  // Changes only ASCII letters and never the length, so positions in the folded copy fit the
  // original.
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

std::string StringUtil::replaceAll(std::string text, std::string pattern, std::string replacement) {
  if (pattern.empty()) return text;
  std::string folded = upper(text);
  const std::string key = upper(pattern);
  std::size_t at = 0;
  while ((at = folded.find(key, at)) != std::string::npos) {
    text.replace(at, key.size(), replacement);
    // Repeats the edit in the folded copy to keep both aligned: "ab" to "x" turns "AbcAB" into
    // "xcx".
    folded.replace(at, key.size(), replacement);
    at += replacement.size();
  }
  return text;
}

std::vector<std::string> StringUtil::split(const std::string& text, char delimiter) {
  std::vector<std::string> items;
  std::istringstream in(text);
  // "a,,b," split at a comma gives "a", "" and "b".
  for (std::string item; std::getline(in, item, delimiter);) items.push_back(item);
  return items;
}
