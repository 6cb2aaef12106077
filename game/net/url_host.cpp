/*
 * Finds the host inside a URL and compares or replaces it there. findHost returns a position and
 * length in place of a copy, which lets withUrlHost keep everything around the host, such as user
 * information, port and path, byte for byte. A URL without a recognisable host gives length 0:
 * urlHost is then empty, urlHostIs false, and withUrlHost returns the URL as it came.
 */
#include "net/url_host.h"

#include <cctype>

namespace net {

namespace {

struct HostSpan {
  size_t begin = 0;
  size_t length = 0;
};

bool isSchemeChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Where the host lies in the URL; length 0 when there is none.
HostSpan findHost(std::string_view url) {
  HostSpan none;
  const size_t colon = url.find(':');
  // A colon found beyond position 0 proves that url[0] exists, so an empty URL never gets that
  // far.
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
    return none;
  for (size_t i = 1; i < colon; ++i)
    if (!isSchemeChar(url[i])) return none;
  if (url.substr(colon + 1, 2) != "//") return none;
  const size_t authorityBegin = colon + 3;
  size_t authorityEnd = url.find_first_of("/?#", authorityBegin);
  if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
  const std::string_view authority = url.substr(authorityBegin, authorityEnd - authorityBegin);
  // The user information may hold ':' but never an unencoded '@'; the last
  // '@' of the authority ends it.
  const size_t at = authority.rfind('@');
  const size_t hostBegin = at == std::string_view::npos ? 0 : at + 1;
  size_t hostEnd;
  // A bracketed IPv6 address holds colons itself, so the closing bracket ends it, not the first
  // ':'. The brackets count as part of the span.
  if (hostBegin < authority.size() && authority[hostBegin] == '[') {
    const size_t close = authority.find(']', hostBegin);
    if (close == std::string_view::npos) return none;
    hostEnd = close + 1;
  } else {
    hostEnd = authority.find(':', hostBegin);
    if (hostEnd == std::string_view::npos) hostEnd = authority.size();
  }
  return HostSpan{authorityBegin + hostBegin, hostEnd - hostBegin};
}

std::string_view unbracketed(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  // The loop indexes both views by a's size, so the lengths must match first.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view urlHost(std::string_view url) {
  const HostSpan span = findHost(url);
  return url.substr(span.begin, span.length);
}

bool urlHostIs(std::string_view url, std::string_view host) {
  const std::string_view found = unbracketed(urlHost(url));
  return !found.empty() && equalNoCase(found, unbracketed(host));
}

std::string withUrlHost(std::string_view url, std::string_view host) {
  const HostSpan span = findHost(url);
  if (span.length == 0) return std::string(url);
  const std::string_view bare = unbracketed(host);
  // Of the bare forms only an IPv6 address holds a colon. "::1" and "[::1]" both come out as
  // "[::1]", keeping a following port distinct.
  const bool literal6 = bare.find(':') != std::string_view::npos;
  std::string out(url.substr(0, span.begin));
  if (literal6) out += '[';
  out += bare;
  if (literal6) out += ']';
  out += url.substr(span.begin + span.length);
  return out;
}

}  // namespace net
