#pragma once
// One level as text: ";N;cells;route;shapes;route codes". Field 0 is empty,
// field 1 the board size, field 2 the N x N cell codes row-major from the top
// left (newlines inside it are ignored), fields 3-5 the solution hint.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct LevelRecord {
  int size = 0;
  std::vector<int> cells;
  std::vector<int> route;       // field 3: cell indices, start first, finish last
  std::vector<int> shapes;      // field 4: start side, middle shapes, finish side
  std::vector<int> routeCodes;  // field 5: codes of the route cells when solved

  bool operator==(const LevelRecord&) const = default;
};

// The most entries a hint field may hold on an N x N board: a double corner
// carries the route twice, so no route visits more than twice the cells.
inline size_t maxHintEntries(int size) { return 2 * static_cast<size_t>(size) * static_cast<size_t>(size); }

// The record's fields split at ';' (at least six for a playable record).
std::vector<std::string> recordFields(std::string_view text);
// A playable record: six fields or more, a size of 4 or 5, exactly N x N
// cells and hint fields of at most maxHintEntries(N) entries. Anything else is refused with a log line (unless quiet) and nullopt;
// `why` receives the reason when given.
std::optional<LevelRecord> parseLevelRecord(std::string_view text, std::string* why = nullptr,
                                            bool quiet = false);
std::string formatLevelRecord(const LevelRecord& record);

}  // namespace core
