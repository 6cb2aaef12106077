#pragma once
// Fetching one level page past the packaged ones: ask the content server for
// the page's address, download it, check it with the strict page reader and
// store it where it is told (net::PageStore says where, and makes sure one
// page has one fetch at a time). A page is stored for good, so only a page
// of twenty playable levels is ever written, and nothing else is left
// behind. What happened is reported once, through one callback, on the main
// thread from the HTTP client's pump() (never from inside start()).
#include <functional>
#include <string>
#include <vector>

#include "core/level_pages.h"

namespace net {

// Where a page comes from and where it goes.
struct PageSource {
  std::string linkHost;  // asked for the page's address (with host fallback)
  int port = 0;
  std::string storePath;  // the file the page becomes
};

struct PageFetchResult {
  enum class Reason {
    Stored,          // the page is stored
    NotReady,        // the server has no address for the page yet
    LinkFailed,      // the address request got no answer
    LinkNotJson,     // the address answer is not a JSON object
    LinkBadUrl,      // the address answer names no http(s) address
    DownloadFailed,  // the page itself got no answer
    NotLevelPage,    // the page is not a page of playable levels
    StoreFailed,     // the page could not be written
  };
  int page = 0;
  bool stored = false;
  Reason reason = Reason::LinkFailed;
  std::string detail;  // why, in words (for NotLevelPage the reader's reason)
  // The stored page's entries, read once while it was checked (Stored only).
  std::vector<core::PageEntry> entries;
};

const char* reasonName(PageFetchResult::Reason reason);

class PageFetch {
 public:
  using Done = std::function<void(const PageFetchResult&)>;
  static void start(int page, const PageSource& source, Done done);
};

}  // namespace net
