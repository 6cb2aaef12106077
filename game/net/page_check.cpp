#include "net/page_check.h"

#include <rapidjson/document.h>

#include "eng/base/log.h"
#include "json/bounded_parse.h"

namespace net {

bool isLevelPage(std::string_view text) {
  // The JSON reader takes a zero byte for the end of the text, so a page with
  // junk after one would pass; a page file is text and never holds one.
  if (text.find('\0') != std::string_view::npos) {
    eng::log("Downloaded page holds a zero byte (%zu bytes)", text.size());
    return false;
  }
  // A JSON text is UTF-8; a page with bytes that are not is damaged.
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse<rapidjson::kParseValidateEncodingFlag>(doc, text);
  if (!parsed.ok()) {
    eng::log("Downloaded page is not JSON (%s at %zu, %zu bytes)", parsed.reason(), parsed.offset, text.size());
    return false;
  }
  if (!doc.IsObject()) {
    eng::log("Downloaded page is not a JSON object (%zu bytes)", text.size());
    return false;
  }
  auto list = doc.FindMember("list");
  if (list == doc.MemberEnd() || !list->value.IsArray()) {
    eng::log("Downloaded page has no \"list\" array (%zu bytes)", text.size());
    return false;
  }
  return true;
}

}  // namespace net
