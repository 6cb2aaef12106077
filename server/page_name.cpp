#include "page_name.h"

namespace pebbleway_server {

std::optional<int> parsePageNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string pageFileName(int page) { return "page_" + std::to_string(page) + ".txt"; }

std::optional<int> pageOfPath(std::string_view path) {
  constexpr std::string_view prefix = "/pages/page_";
  constexpr std::string_view suffix = ".txt";
  if (path.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  if (path.substr(path.size() - suffix.size()) != suffix) return std::nullopt;
  return parsePageNumber(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
}

}  // namespace pebbleway_server
