/*
 * Reads the update check's answer into an UpdateConfig and cuts the gift source list out of its
 * "setting" text. An answer that is not a JSON object is dropped as a whole; past that point a bad
 * member only leaves its own field empty.
 */
#include "net/update_config.h"

#include <rapidjson/document.h>

#include "eng/base/log.h"
#include "json/bounded_parse.h"
#include "res/string_util.h"

namespace net {

namespace {

// `object` must be a JSON object, since FindMember requires one; the caller checks that first. The
// text is copied out, so it outlives the document.
std::string member(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

std::optional<UpdateConfig> parseUpdateConfig(std::string_view body) {
  // Its texts are shown to the player: an answer that is not UTF-8 is
  // damaged and ignored like any other that is not JSON.
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse<rapidjson::kParseValidateEncodingFlag>(doc, body);
  if (!parsed.ok()) {
    eng::log("Update check answer is not JSON (%s at %zu), ignored", parsed.reason(), parsed.offset);
    return std::nullopt;
  }
  if (!doc.IsObject()) {
    eng::log("Update check answer is not a JSON object, ignored");
    return std::nullopt;
  }
  UpdateConfig config;
  config.link = member(doc, "link");
  config.text = member(doc, "text");
  config.img = member(doc, "img");
  config.linkpr = member(doc, "linkpr");
  config.imgpr = member(doc, "imgpr");
  config.setting = member(doc, "setting");
  return config;
}

std::string giftSourcesFromSetting(const std::string& setting) {
  std::vector<std::string> fields = StringUtil::split(setting, '-');
  // "a-b-c" gives "b"; "a" has a single field and gives an empty string.
  return fields.size() >= 2 ? fields[1] : std::string();
}

}  // namespace net
