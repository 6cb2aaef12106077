// The board editor's level file, which an author may edit by hand: the
// editor reads a whole board back or nothing, a board it reads is written
// and read again unchanged, and the pack export holding the file is a page
// that is read or refused, with the level before it intact when read.
#include <string>
#include <vector>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "editor/editor_files.h"
#include "editor/level_file.h"
#include "eng/base/log.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(level_file) {
  static const bool quiet = (eng::setLogQuiet(true), core::setLogSink([](const std::string&) {}), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string why;
  const auto board = editor::readLevelFileBoard(text, &why);
  if (board) {
    PEBBLEWAY_FUZZ_CHECK(board->size == 4 || board->size == 5);
    PEBBLEWAY_FUZZ_CHECK(board->cells.size() == static_cast<size_t>(board->size * board->size));
    PEBBLEWAY_FUZZ_CHECK(why.empty());
    const auto again = editor::readLevelFileBoard(editor::levelFileText(1, board->size, board->cells, "0;0;0"));
    PEBBLEWAY_FUZZ_CHECK(again && again->size == board->size && again->cells == board->cells);
  }

  static const std::string good = editor::levelFileText(1, 4, std::vector<int>(16, 0), "0;0;0");
  static const std::string goodRecord = core::findRecordInPage(editor::packExportText({good}), 1);
  std::vector<core::PageEntry> entries;
  if (core::readPageEntries(editor::packExportText({good, text}), entries, nullptr, true)) {
    PEBBLEWAY_FUZZ_CHECK(!entries.empty() && entries[0].id == 1 && entries[0].data == goodRecord);
  }
  (void)core::readPageEntries(editor::packExportText({text}), entries, nullptr, true);
}
