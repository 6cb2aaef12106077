/*
 * Decides which piece of a body to send for the request on the current thread and sets the
 * matching status and headers. setRangedContent applies that choice to a text in memory.
 */
#include "range_answer.h"

#include <httplib.h>

#include "byte_ranges.h"
#include "deadline_server.h"

namespace pebbleway_server {

std::optional<BodyPiece> answerRange(httplib::Response& res, uint64_t size, const std::string& tag) {
  res.set_header("Accept-Ranges", "bytes");
  std::string header;
  if (!DeadlineServer::rangeAsked(header)) return BodyPiece{0, size};
  // A body without a tag matches no If-Range, so it then goes out whole.
  if (const std::string ifRange = DeadlineServer::ifRange(); !ifRange.empty() && ifRange != tag)
    return BodyPiece{0, size};
  ByteRange range;
  switch (chooseRange(header, size, range)) {
    case RangeChoice::Whole:
      return BodyPiece{0, size};
    case RangeChoice::Unsatisfiable:
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      res.set_content(R"({"error":"range not satisfiable"})", "application/json");
      return std::nullopt;
    case RangeChoice::Part:
      break;
  }
  res.status = 206;
  res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                                      std::to_string(size));
  // last is inclusive: bytes 0-99 have a length of 100.
  return BodyPiece{range.first, range.last - range.first + 1};
}

void setRangedContent(httplib::Response& res, std::string text, const char* type, const std::string& tag) {
  const std::optional<BodyPiece> piece = answerRange(res, text.size(), tag);
  if (!piece) return;
  // Only a real part is copied out; a range covering the whole text leaves it uncut, though the
  // status is still 206.
  if (piece->offset > 0 || piece->length < text.size()) text = text.substr(piece->offset, piece->length);
  res.set_content(std::move(text), type);
}

}  // namespace pebbleway_server
