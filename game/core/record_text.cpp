/*
 * Reads and writes the number lists of records without ever reporting an error. parseIntList
 * splits the text and reads each item, so "3,,x" gives 3, 0, 0; callers must check counts and
 * ranges themselves.
 */
#include "core/record_text.h"

#include <climits>

namespace core {

int atoiItem(std::string_view text) {
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capped one above INT_MAX at each digit, so long input cannot overflow, yet "-2147483648"
    // still comes out as INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::vector<std::string> splitText(std::string_view text, char delimiter) {
  std::vector<std::string> items;
  size_t begin = 0;
  // After the last delimiter in "a,b," begin is 4, the text's size, so the loop ends without
  // adding an empty item.
  while (begin < text.size()) {
    size_t end = text.find(delimiter, begin);
    if (end == std::string_view::npos) {
      items.emplace_back(text.substr(begin));
      break;
    }
    items.emplace_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return items;
}

std::string removeNewlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n') out.push_back(c);
  return out;
}

std::vector<int> parseIntList(std::string_view text) {
  std::vector<int> values;
  for (const std::string& item : splitText(text, ',')) values.push_back(atoiItem(item));
  return values;
}

std::string joinInts(const std::vector<int>& values, char delimiter) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out.push_back(delimiter);
    out += std::to_string(values[i]);
  }
  return out;
}

}  // namespace core
