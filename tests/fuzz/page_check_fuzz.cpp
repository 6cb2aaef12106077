// The check a downloaded page passes before it is stored for good. What it
// accepts must be a page that the level reader reads too, every level of it
// playable, so a stored page never turns out unreadable later.
#include <string_view>
#include <vector>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "core/level_record.h"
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
  for (int id = 1; id <= core::kLevelsPerPage; ++id)
    PEBBLEWAY_FUZZ_CHECK(core::parseLevelRecord(core::findRecordInPage(text, id), nullptr, true).has_value());
}
