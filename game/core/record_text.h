#pragma once
// The two text rules of level records: items read the way atoi reads them,
// and a split that behaves like a stream's line reader with the delimiter as
// the line end.
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Leading blanks skipped, an optional sign, digits up to the first non-digit;
// no digits read as 0. Out-of-range values saturate instead of wrapping.
int atoiItem(std::string_view text);
// "a,,b" -> {"a", "", "b"}; "a,b," -> {"a", "b"}; "" -> {}.
std::vector<std::string> splitText(std::string_view text, char delimiter);
std::string removeNewlines(std::string_view text);
// A ','-separated list of integers by the rules above.
std::vector<int> parseIntList(std::string_view text);
std::string joinInts(const std::vector<int>& values, char delimiter = ',');

}  // namespace core
