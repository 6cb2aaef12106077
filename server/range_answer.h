#pragma once
// A Range request answered for one body held by a handler: the status,
// Content-Range and Accept-Ranges headers, and the piece of the body to
// send (see byte_ranges.h for which piece that is).
#include <cstdint>
#include <optional>
#include <string>

namespace httplib {
struct Response;
}  // namespace httplib

namespace pebbleway_server {

struct BodyPiece {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// For the request on this thread and a body of `size` bytes whose tag is
// `tag` ("" when it has none; an If-Range naming another version gets the
// whole body). Nothing to send (nullopt) when the answer is 416, which then
// stands complete in `res`.
std::optional<BodyPiece> answerRange(httplib::Response& res, uint64_t size, const std::string& tag);

// The same for a body in memory: `res` gets the part of `text` to send.
void setRangedContent(httplib::Response& res, std::string text, const char* type, const std::string& tag = "");

}  // namespace pebbleway_server
