#pragma once
// Which part of a file a Range header asks for, read as the nginx site's
// static files read it, so both servers answer a range alike: a last byte
// past the end is clamped to it; a range that starts at or past the end
// (or asks for the last 0 bytes) cannot be satisfied, and when none of the
// ranges can, the answer is 416. A header that is not "bytes=" is not a
// range at all, and several satisfiable ranges get the whole file (a
// server may always answer 200 to a Range), so an answer is never more
// than one piece.
#include <cstdint>
#include <string_view>

namespace pebbleway_server {

struct ByteRange {
  uint64_t first = 0;
  uint64_t last = 0;  // inclusive
};

enum class RangeChoice { Whole, Part, Unsatisfiable };

// `header` is the Range header's value ("" when none came); `size` the
// file's length. With Part, `range` holds the bytes to send.
RangeChoice chooseRange(std::string_view header, uint64_t size, ByteRange& range);

}  // namespace pebbleway_server
