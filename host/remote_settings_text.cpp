/*
 * Fills a struct that starts with its defaults, so an early return still hands back usable
 * settings. A reader overwrites its field only when the member exists with the right type, so one
 * bad member leaves the others unaffected.
 */
#include <rapidjson/document.h>

#include "eng/base/log.h"
#include "host/remote_settings.h"
#include "json/bounded_parse.h"

namespace host {
namespace {

void readText(const rapidjson::Value& doc, const char* name, std::string& into, const std::string& path) {
  auto it = doc.FindMember(name);
  if (it == doc.MemberEnd()) return;
  if (!it->value.IsString()) {
    eng::log("Desktop host: \"%s\" in %s is not a text; using \"%s\"", name, path.c_str(), into.c_str());
    return;
  }
  into.assign(it->value.GetString(), it->value.GetStringLength());
}

// IsInt looks at how the number was parsed, so both 103.0 and 3000000000 are refused and the field
// keeps its earlier value.
void readInt(const rapidjson::Value& doc, const char* name, int& into, const std::string& path) {
  auto it = doc.FindMember(name);
  if (it == doc.MemberEnd()) return;
  if (!it->value.IsInt()) {
    eng::log("Desktop host: \"%s\" in %s is not a 32-bit integer; using %d", name, path.c_str(), into);
    return;
  }
  into = it->value.GetInt();
}

}  // namespace

RemoteSettings parseRemoteSettings(const std::string& text, const std::string& path) {
  RemoteSettings settings;
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse(doc, text);
  if (!parsed.ok()) {
    eng::log("Desktop host: %s is not valid JSON (%s at byte %zu); using the defaults", path.c_str(), parsed.reason(),
             parsed.offset);
    return settings;
  }
  // Valid JSON may still be an array or a bare number, such as [1], and FindMember in the readers
  // requires an object.
  if (!doc.IsObject()) {
    eng::log("Desktop host: %s does not hold a JSON object; using the defaults", path.c_str());
    return settings;
  }
  readText(doc, "first", settings.first, path);
  readText(doc, "gift", settings.gift, path);
  readText(doc, "third", settings.third, path);
  readInt(doc, "version", settings.version, path);
  readInt(doc, "seconds", settings.seconds, path);
  return settings;
}

}  // namespace host
