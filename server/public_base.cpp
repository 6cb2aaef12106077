/*
 * Chooses the scheme and host on which page addresses are built. A configured address wins
 * outright; otherwise the Host header, or the forwarded name when the proxy is trusted, must pass
 * the plain-host check and, if there is one, the list of allowed names. hostNameAllowed is a
 * separate, looser check that publicBaseFor does not use.
 */
#include "public_base.h"

#include <cctype>

namespace pebbleway_server {

namespace {

bool isPort(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A proxy may list the hops as "a, b": the first is the client's.
std::string_view firstOfList(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma != std::string_view::npos) text = text.substr(0, comma);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool sameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// An allowed name matches the host with its port, or without it when the
// name carries none.
bool allowed(std::string_view host, const std::vector<std::string>& names) {
  // host must not be empty, which the caller's isPlainHost test ensures. A bracketed address keeps
  // its "]": "[::1]:8080" has "]:" at 4, so 5 characters are taken, giving "[::1]".
  const size_t colon = host.front() == '[' ? host.find("]:") : host.find(':');
  const std::string_view bare = colon == std::string_view::npos ? host : host.substr(0, colon + (host.front() == '['));
  for (const std::string& name : names)
    if (sameNoCase(name, host) || sameNoCase(name, bare)) return true;
  return false;
}

}  // namespace

bool hostNameAllowed(std::string_view host) {
  // As the nginx site reads it: a dot right after a dot makes an empty
  // label, one trailing dot is dropped, and what is left must not be empty.
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < host.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(host[i]);
    if (c == '.') {
      // "a..b" fails at its second dot, where dot is 1 and i is 2.
      if (dot != std::string_view::npos && dot + 1 == i) return false;
      dot = i;
    } else if (c <= 0x20 || c == 0x7f || c == '/') {
      return false;
    }
  }
  const size_t length = dot != std::string_view::npos && dot + 1 == host.size() ? host.size() - 1 : host.size();
  return length > 0;
}

bool isPlainHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  std::string_view name = host;
  std::string_view port;
  if (host.front() == '[') {
    const size_t close = host.find(']');
    // The shortest address, "[::]", closes at 3.
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : host.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    const std::string_view rest = host.substr(close + 1);
    if (rest.empty()) return true;
    return rest.front() == ':' && isPort(rest.substr(1));
  }
  // An IPv6 address without brackets fails here: "::1" splits at its first colon and leaves ":1",
  // which is no port.
  if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
    if (!isPort(port)) return false;
  }
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  return true;
}

std::string publicBaseFor(const BaseRequest& request, const std::string& configured, const std::string& fallback) {
  if (!configured.empty()) return configured;
  std::string scheme = "http";
  std::string_view host = request.host;
  if (request.fromTrustedProxy) {
    const std::string_view proto = firstOfList(request.forwardedProto);
    // Each forwarded value is judged alone: with "https, http" and an unusable name, the scheme
    // becomes https and the Host name stays.
    if (proto == "https" || proto == "http") scheme = std::string(proto);
    const std::string_view forwarded = firstOfList(request.forwardedHost);
    if (isPlainHost(forwarded)) host = forwarded;
  }
  // The plain test comes first because allowed() reads the first character. A name off the list is
  // replaced, not refused, and the scheme chosen above stays.
  if (!request.allowedHosts.empty() && (!isPlainHost(host) || !allowed(host, request.allowedHosts)))
    host = request.allowedHosts.front();
  if (!isPlainHost(host)) return fallback;
  return scheme + "://" + std::string(host);
}

}  // namespace pebbleway_server
