#include "core/level_record.h"

#include <utility>

#include "core/core_log.h"
#include "core/record_text.h"

namespace core {

std::vector<std::string> recordFields(std::string_view text) { return splitText(text, ';'); }

std::optional<LevelRecord> parseLevelRecord(std::string_view text, std::string* why, bool quiet) {
  auto refuse = [&](const std::string& reason) -> std::optional<LevelRecord> {
    if (why) *why = reason;
    if (!quiet) logLine("level record refused: " + reason);
    return std::nullopt;
  };
  std::vector<std::string> fields = recordFields(text);
  if (fields.size() < 6) return refuse("fewer than six fields (" + std::to_string(fields.size()) + ")");
  LevelRecord r;
  r.size = atoiItem(fields[1]);
  if (r.size != 4 && r.size != 5) return refuse("board size " + std::to_string(r.size) + " is not 4 or 5");
  r.cells = parseIntList(removeNewlines(fields[2]));
  if (static_cast<int>(r.cells.size()) != r.size * r.size)
    return refuse(std::to_string(r.cells.size()) + " cell codes for a " + std::to_string(r.size) + " x " +
                  std::to_string(r.size) + " board");
  r.route = parseIntList(fields[3]);
  r.shapes = parseIntList(fields[4]);
  r.routeCodes = parseIntList(fields[5]);
  // One hint picture and its actions per entry: a longer field is no route
  // and would stall the screen that lays it out.
  const size_t most = maxHintEntries(r.size);
  for (const auto& [name, field] : {std::pair<const char*, const std::vector<int>*>{"hint route", &r.route},
                                    {"hint shapes", &r.shapes},
                                    {"hint route codes", &r.routeCodes}}) {
    if (field->size() > most)
      return refuse(std::string(name) + " of " + std::to_string(field->size()) + " entries (at most " +
                    std::to_string(most) + ")");
  }
  return r;
}

std::string formatLevelRecord(const LevelRecord& r) {
  std::string out;
  out += ';';
  out += std::to_string(r.size);
  for (const std::vector<int>* field : {&r.cells, &r.route, &r.shapes, &r.routeCodes}) {
    out += ';';
    out += joinInts(*field);
  }
  // The reader drops an empty last field, so an empty field 5 needs the
  // closing ';' to stay a field and keep the record playable.
  if (r.routeCodes.empty()) out += ';';
  return out;
}

}  // namespace core
