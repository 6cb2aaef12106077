#include "net/update_config.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "eng/base/log.h"
#include "res/string_util.h"

namespace net {

namespace {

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
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(body.data(), body.size());
  if (doc.HasParseError()) {
    eng::log("Update check answer is not JSON (%s at %zu), ignored", rapidjson::GetParseError_En(doc.GetParseError()),
             doc.GetErrorOffset());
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
  return fields.size() >= 2 ? fields[1] : std::string();
}

}  // namespace net
