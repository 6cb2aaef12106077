// The page-link answer: whatever the server says, the game either fetches an
// http(s) address without spaces or control characters, or fetches nothing.
#include <string_view>

#include "eng/base/log.h"
#include "fuzz_target.h"
#include "net/page_link.h"

PEBBLEWAY_FUZZ_TARGET(page_link) {
  static const bool quiet = (eng::setLogQuiet(true), true);
  (void)quiet;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  net::PageLink link = net::parsePageLink(body);
  switch (link.kind) {
    case net::PageLink::Kind::Url:
      PEBBLEWAY_FUZZ_CHECK(net::isHttpUrl(link.url));
      for (char c : link.url) PEBBLEWAY_FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7f);
      break;
    case net::PageLink::Kind::BadUrl:
      PEBBLEWAY_FUZZ_CHECK(!link.url.empty() && !net::isHttpUrl(link.url));
      break;
    case net::PageLink::Kind::NoUrl:
    case net::PageLink::Kind::NotJson:
      PEBBLEWAY_FUZZ_CHECK(link.url.empty());
      break;
  }
  // The address check alone, on the raw bytes.
  (void)net::isHttpUrl(body);
}
