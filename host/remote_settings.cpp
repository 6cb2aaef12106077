#include "host/remote_settings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "bridge/native_callbacks.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/time/scheduler.h"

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

std::string remoteSettingsPath() { return eng::Files::instance().writablePath() + "remote_settings.json"; }

RemoteSettings readRemoteSettings(const std::string& path) {
  RemoteSettings settings;
  eng::Files& files = eng::Files::instance();
  if (!files.exists(path)) return settings;
  std::string text = files.readText(path);
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError()) {
    eng::log("Desktop host: %s is not valid JSON (%s at byte %zu); using the defaults", path.c_str(),
             rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    return settings;
  }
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

void answerRemoteSettingsNextFrame(const std::string& path) {
  RemoteSettings s = readRemoteSettings(path);
  eng::Scheduler::instance().performInMainThread([s] {
    Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(nullptr, nullptr, s.first.c_str(), s.gift.c_str(),
                                                                  s.third.c_str(), s.version, s.seconds);
  });
}

}  // namespace host
