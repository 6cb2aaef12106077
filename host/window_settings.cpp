/*
 * Turns the window's placement into JSON and back. Reading goes from the file's text through
 * parseObject to one "window" object, whose members are checked separately, so a bad value costs
 * only its own part of the placement. Writing parses the existing file first, swaps in a new
 * "window" member and saves the whole document again. No state is kept between calls.
 */
#include "host/window_settings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "json/bounded_parse.h"

namespace host {
namespace {

// Leaves `into` untouched unless the member is an integer from lo to hi, both included. A missing
// member gives false without a log line; 80.0 is refused, as RapidJSON stores it as a double.
bool readWhole(const rapidjson::Value& window, const char* name, int& into, int lo, int hi, const std::string& path) {
  auto it = window.FindMember(name);
  if (it == window.MemberEnd()) return false;
  if (!it->value.IsInt() || it->value.GetInt() < lo || it->value.GetInt() > hi) {
    eng::log("Desktop settings: window \"%s\" in %s is no whole number from %d to %d; left out", name, path.c_str(), lo,
             hi);
    return false;
  }
  into = it->value.GetInt();
  return true;
}

bool parseObject(rapidjson::Document& doc, const std::string& text, const std::string& path) {
  const json::ParseOutcome parsed = json::parse(doc, text);
  if (!parsed.ok()) {
    eng::log("Desktop settings: %s is not valid JSON (%s at byte %zu)", path.c_str(), parsed.reason(), parsed.offset);
    return false;
  }
  if (!doc.IsObject()) {
    eng::log("Desktop settings: %s does not hold a JSON object", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string desktopSettingsPath() { return eng::Files::instance().statePath() + "settings.json"; }

std::optional<eng::WindowPlacement> parseWindowSettings(const std::string& text, const std::string& path) {
  rapidjson::Document doc;
  if (!parseObject(doc, text, path)) return std::nullopt;
  // One "window" member is the window's place. A file with more (edited by
  // hand, or by an older game that added one) is read by its last, the one
  // a writer added, and the next write leaves only one.
  auto w = doc.MemberEnd();
  int windows = 0;
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    if (it->name != "window") continue;
    w = it;
    ++windows;
  }
  if (w == doc.MemberEnd()) return std::nullopt;
  if (windows > 1) eng::log("Desktop settings: %s has %d \"window\" members; the last is read", path.c_str(), windows);
  if (!w->value.IsObject()) {
    eng::log("Desktop settings: \"window\" in %s is not an object; left out", path.c_str());
    return std::nullopt;
  }
  eng::WindowPlacement p;
  constexpr int kFar = 1 << 20;
  const bool x = readWhole(w->value, "x", p.x, -kFar, kFar, path);
  const bool y = readWhole(w->value, "y", p.y, -kFar, kFar, path);
  // A position counts only as a pair: with x at 80 and no y, p.x holds 80 but positioned is false,
  // and writeWindowSettings then leaves both out.
  p.positioned = x && y;
  // Width and height also stand or fall together. With a width of 100, below the smallest 120, the
  // height is not even looked at and both become 0, which writeWindowSettings takes as no size.
  if (!readWhole(w->value, "width", p.width, kSmallestWindow, kLargestWindow, path) ||
      !readWhole(w->value, "height", p.height, kSmallestWindow, kLargestWindow, path))
    p.width = p.height = 0;
  auto full = w->value.FindMember("fullscreen");
  if (full != w->value.MemberEnd()) {
    if (full->value.IsBool()) {
      p.fullscreen = full->value.GetBool();
    } else {
      eng::log("Desktop settings: window \"fullscreen\" in %s is not true or false; left out", path.c_str());
    }
  }
  return p;
}

std::optional<eng::WindowPlacement> readWindowSettings(const std::string& path) {
  eng::Files& files = eng::Files::instance();
  if (!files.exists(path)) return std::nullopt;
  return parseWindowSettings(files.readText(path), path);
}

bool writeWindowSettings(const eng::WindowPlacement& p, const std::string& path) {
  eng::Files& files = eng::Files::instance();
  rapidjson::Document doc;
  // Whatever else the file holds stays; a broken file is replaced.
  if (!files.exists(path) || !parseObject(doc, files.readText(path), path)) doc.SetObject();
  auto& a = doc.GetAllocator();
  rapidjson::Value window(rapidjson::kObjectType);
  if (p.positioned) {
    window.AddMember("x", p.x, a);
    window.AddMember("y", p.y, a);
  }
  if (p.width > 0 && p.height > 0) {
    window.AddMember("width", p.width, a);
    window.AddMember("height", p.height, a);
  }
  window.AddMember("fullscreen", p.fullscreen, a);
  // RemoveMember takes out one match per call, so the loop runs until none is left; a single call
  // would let a duplicate survive beside the new member.
  while (doc.RemoveMember("window")) {
  }
  // AddMember moves the value into the document: window is null afterwards and must not be used
  // again.
  doc.AddMember("window", window, a);
  rapidjson::StringBuffer out;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(out);
  doc.Accept(writer);
  if (!files.writeText(path, std::string(out.GetString(), out.GetSize()) + "\n")) {
    eng::log("Desktop settings: cannot write %s; the window's place is not kept", path.c_str());
    return false;
  }
  return true;
}

}  // namespace host
