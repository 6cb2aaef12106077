// The check a downloaded page passes before it is stored for good. What it
// accepts must be a page that the level reader reads too, so a stored page
// never turns out unreadable later.
#include <string_view>
#include <vector>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "eng/base/log.h"
#include "fuzz_target.h"
#include "net/page_check.h"

PEBBLEWAY_FUZZ_TARGET(page_check) {
  static const bool quiet = (eng::setLogQuiet(true), core::setLogSink([](const std::string&) {}), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!net::isLevelPage(text)) return;
  std::vector<core::PageEntry> entries;
  PEBBLEWAY_FUZZ_CHECK(core::readPageEntries(text, entries, nullptr, true));
}
