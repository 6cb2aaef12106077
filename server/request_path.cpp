/*
 * Decides whether a request path is spelled the one accepted way. A first pass undoes the percent
 * escapes once and refuses bad bytes; a second walks the decoded path by segments, so "%2e%2e" is
 * caught as ".." too.
 */
#include "request_path.h"

#include <string>

namespace pebbleway_server {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDotSegment(std::string_view segment) { return segment == "." || segment == ".."; }

}  // namespace

bool isCanonicalPath(std::string_view target) {
  const std::string_view raw = target.substr(0, target.find('?'));
  if (raw.empty() || raw[0] != '/') return false;
  std::string path;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%') {
      // Both digits must lie inside the path: in "/%4" the escape starts at 1, and 1 + 2 is not
      // below 3, so it is refused.
      const int high = i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
      const int low = high >= 0 ? hexValue(raw[i + 2]) : -1;
      if (low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      if (c == '/') return false;
      i += 2;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\') return false;
    path += c;
  }
  // The last segment may be empty, so "/" and "/a/" pass.
  size_t start = 1;
  for (;;) {
    const size_t end = path.find('/', start);
    const std::string_view segment = std::string_view(path).substr(start, end == std::string::npos ? end : end - start);
    if (isDotSegment(segment)) return false;
    if (end == std::string::npos) return true;
    if (end == start) return false;  // "//"
    start = end + 1;
  }
}

}  // namespace pebbleway_server
