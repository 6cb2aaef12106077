#pragma once
// The start of the page addresses a page link hands out
// (scheme://host[:port]). The client reached this server under some name,
// and only that name is sure to work for it again: the one it sent in Host,
// or, behind a proxy the server trusts, the one the proxy was reached by.
// Nothing a client sends goes into an address unless it reads as a plain
// host name or address with an optional port.
#include <string>
#include <string_view>
#include <vector>

namespace pebbleway_server {

struct BaseRequest {
  std::string host;            // the Host header, "" when none came
  std::string forwardedProto;  // X-Forwarded-Proto
  std::string forwardedHost;   // X-Forwarded-Host
  bool fromTrustedProxy = false;
  // --allowed-host: the names an address may be built on ("" for any plain
  // one). A name outside the list gives addresses on the first.
  std::vector<std::string> allowedHosts = {};
};

// A Host value the nginx site also takes: not empty, no NUL, '/', space or
// control byte, no empty label ("a..b"). A request with any other is
// refused; one taken may still be no plain host (see isPlainHost).
bool hostNameAllowed(std::string_view host);

// A name[:port] of letters, digits, '.', '-', or a bracketed IPv6 address
// with an optional port.
bool isPlainHost(std::string_view host);

// `configured` (--public-url, no trailing slash) when given; else the
// request's own name, with the forwarded scheme and name when it came
// through the trusted proxy; else `fallback` (the server's own address).
std::string publicBaseFor(const BaseRequest& request, const std::string& configured, const std::string& fallback);

}  // namespace pebbleway_server
