#include "byte_ranges.h"

#include <cctype>
#include <limits>

namespace pebbleway_server {

namespace {

constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

void skipSpaces(std::string_view text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

bool isDigit(std::string_view text, size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// A decimal number at `at`; false when it would not fit a file offset.
bool readNumber(std::string_view text, size_t& at, uint64_t& value) {
  value = 0;
  while (isDigit(text, at)) {
    const uint64_t digit = static_cast<uint64_t>(text[at++] - '0');
    if (value > (kMaxOffset - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

RangeChoice chooseRange(std::string_view header, uint64_t size, ByteRange& range) {
  constexpr std::string_view kUnit = "bytes=";
  if (header.size() < kUnit.size()) return RangeChoice::Whole;
  for (size_t i = 0; i < kUnit.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(header[i])) != kUnit[i]) return RangeChoice::Whole;

  // Each range as [start, end): end one past its last byte.
  size_t at = kUnit.size();
  int satisfiable = 0;
  uint64_t total = 0;
  for (;;) {
    uint64_t start = 0, end = 0;
    skipSpaces(header, at);
    bool suffix = false;
    bool open = false;
    if (at < header.size() && header[at] == '-') {
      suffix = true;
      ++at;
    } else {
      if (!isDigit(header, at) || !readNumber(header, at, start)) return RangeChoice::Unsatisfiable;
      skipSpaces(header, at);
      if (at >= header.size() || header[at++] != '-') return RangeChoice::Unsatisfiable;
      skipSpaces(header, at);
      open = at >= header.size() || header[at] == ',';
    }
    if (open) {
      end = size;
    } else {
      if (!isDigit(header, at) || !readNumber(header, at, end)) return RangeChoice::Unsatisfiable;
      skipSpaces(header, at);
      if (at < header.size() && header[at] != ',') return RangeChoice::Unsatisfiable;
      if (suffix) {
        start = end < size ? size - end : 0;
        end = size;
      } else {
        end = end >= size ? size : end + 1;
      }
    }
    if (start < end) {
      ++satisfiable;
      range = {start, end - 1};
      total += end - start;
    } else if (start == 0) {
      // "0-" of an empty file, or "-N" of one: nothing to cut.
      return RangeChoice::Whole;
    }
    if (at >= header.size()) break;
    ++at;  // the comma
  }
  if (satisfiable == 0) return RangeChoice::Unsatisfiable;
  // Overlapping ranges asking for more than the file is no use to anyone.
  if (satisfiable > 1 || total > size) return RangeChoice::Whole;
  return RangeChoice::Part;
}

}  // namespace pebbleway_server
