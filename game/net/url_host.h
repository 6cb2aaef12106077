#pragma once
// The host of an absolute URL ("scheme://[userinfo@]host[:port]/path?query"),
// found by reading the authority, not by searching the whole text: a host
// name that is part of another ("example.org" in "www.example.org") or
// that appears in the path or query is never taken for the URL's host.
// Host names compare without regard to ASCII letter case; an IPv6 literal
// is written in brackets in a URL and matches a name given with or without
// them.
#include <string>
#include <string_view>

namespace net {

// The host as the URL writes it (brackets of an IPv6 literal kept); empty
// when the text has no "scheme://" authority or its host is empty.
std::string_view urlHost(std::string_view url);

// True when the URL's host is `host`.
bool urlHostIs(std::string_view url, std::string_view host);

// The URL with its host, and only its host, replaced by `host` (an IPv6
// literal is bracketed); a text without a host comes back unchanged.
std::string withUrlHost(std::string_view url, std::string_view host);

}  // namespace net
