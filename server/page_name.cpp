/*
 * Converts page numbers to file names and reads them back out of paths and queries, with one
 * number parser behind both readers so they accept the same forms.
 */
#include "page_name.h"

#include <cctype>
#include <string>

namespace pebbleway_server {

std::optional<int> parsePageNumber(std::string_view text) {
  // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow.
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
  // At least one character must remain between prefix and suffix.
  if (path.size() <= prefix.size() + suffix.size()) return std::nullopt;
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  if (path.substr(path.size() - suffix.size()) != suffix) return std::nullopt;
  return parsePageNumber(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
}

// The key is counted in lower case, so "page=21&Page=3" counts two and is refused instead of
// quietly taking 21. A query without the parameter gets "bad page number".
std::optional<int> pageOfQuery(std::string_view query, const char*& why) {
  int named = 0;
  std::optional<int> page;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view param = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const size_t eq = param.find('=');
    const std::string_view key = param.substr(0, eq);
    std::string lowered(key);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lowered != "page") continue;
    ++named;
    page = key == "page" && eq != std::string_view::npos ? parsePageNumber(param.substr(eq + 1)) : std::nullopt;
  }
  if (named > 1) {
    why = "one page number expected";
    return std::nullopt;
  }
  if (!page) why = "bad page number";
  return page;
}

}  // namespace pebbleway_server
