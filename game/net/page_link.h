#pragma once
// The answer of the page-link request: a JSON object whose string member
// "data" is the full address of the page file, empty while the server has no
// such page yet. Only an http or https address is ever fetched, so a
// tampered answer cannot point the game at a local file or another scheme.
#include <string>
#include <string_view>

namespace net {

struct PageLink {
  enum class Kind {
    NotJson,  // not JSON, or not a JSON object: a failed download
    NoUrl,    // "data" missing, empty or not a string: the page is not ready
    BadUrl,   // "data" is not an http(s) address: a failed download
    Url,      // fetch `url`
  };
  Kind kind = Kind::NotJson;
  std::string url;  // the "data" text as received (also for BadUrl)
};

// Bad answers (NotJson, BadUrl) are logged.
PageLink parsePageLink(std::string_view body);

// "http://" or "https://" (any letter case) followed by a non-empty host,
// printable ASCII only (no space, control or non-ASCII byte).
bool isHttpUrl(std::string_view url);

}  // namespace net
