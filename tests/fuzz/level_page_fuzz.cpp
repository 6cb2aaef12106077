// The level page reader and the lookup of a level's record in it, for a
// packaged and a stored level of every id. A page is refused or read; every
// record it gives is the "data" of its entry, and a page written back from
// those records reads the same.
#include <string>
#include <vector>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(level_page) {
  static const bool quiet = (core::setLogSink([](const std::string&) {}), true);
  (void)quiet;
  const std::string page(reinterpret_cast<const char*>(data), size);

  std::vector<core::PageEntry> entries;
  const bool isPage = core::readPageEntries(page, entries, nullptr, true);
  PEBBLEWAY_FUZZ_CHECK(isPage || entries.empty());

  auto reader = [&](const core::PageLocation&) { return page; };
  for (int level : {1, 7, 20, 401, 420, 421, 440, 1000000}) {
    const int id = core::idOfLevel(level);
    const std::string record = core::getDataFromLevel(level, reader);
    std::string expect;
    for (const core::PageEntry& e : entries) {
      if (e.id == id) {
        expect = e.data;
        break;
      }
    }
    PEBBLEWAY_FUZZ_CHECK(record == expect);
    (void)core::parseLevelRecord(record, nullptr, true);
  }

  if (!isPage) return;
  // Entries with the ids 1, 2, ... in order survive the round trip whole.
  std::vector<std::string> records;
  for (const core::PageEntry& e : entries) records.push_back(e.data);
  std::vector<core::PageEntry> back;
  PEBBLEWAY_FUZZ_CHECK(core::readPageEntries(core::formatPage(records), back, nullptr, true));
  PEBBLEWAY_FUZZ_CHECK(back.size() == records.size());
  for (size_t i = 0; i < back.size(); ++i) {
    PEBBLEWAY_FUZZ_CHECK(back[i].id == static_cast<int>(i) + 1);
    PEBBLEWAY_FUZZ_CHECK(back[i].data == records[i]);
  }
}
