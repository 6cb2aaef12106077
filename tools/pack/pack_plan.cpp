#include "pack_plan.h"

#include "lang/languages.h"

#include <set>
#include <sstream>

namespace pack {

namespace {

std::vector<std::string> fields(const std::string& line) {
  // Without a '#', find returns npos and substr keeps the whole line. The first '#' cuts the line
  // wherever it stands, so a path cannot contain one.
  std::string content = line.substr(0, line.find('#'));
  std::istringstream in(content);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

}  // namespace

bool parsePlan(const std::string& text, Plan& plan, std::string& error) {
  plan = Plan{};
  std::istringstream in(text);
  std::set<std::string> images, sounds;
  std::set<int> languages;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    auto f = fields(line);
    if (f.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    const std::string& what = f[0];
    if (what == "text") {
      if (f.size() != 3) return fail("expected: text <language> <source>");
      PlanText t;
      t.language = lang::bySource(f[1]);
      if (t.language < 0) return fail("unknown language '" + f[1] + "'");
      if (!languages.insert(t.language).second) return fail("second text table for '" + f[1] + "'");
      t.source = f[2];
      plan.texts.push_back(t);
    } else if (what == "image") {
      if (f.size() != 3) return fail("expected: image <path> plain|<container>");
      if (!images.insert(f[1]).second) return fail("image " + f[1] + " listed twice");
      plan.images.push_back({f[1], f[2] == "plain" ? std::string() : f[2]});
    } else if (what == "sound") {
      if (f.size() < 3) return fail("expected: sound <path> empty|shared|sliced ...");
      if (!sounds.insert(f[1]).second) return fail("sound " + f[1] + " listed twice");
      PlanSound s;
      s.path = f[1];
      s.containers.assign(f.begin() + 3, f.end());
      if (f[2] == "empty") {
        s.kind = PlanSound::Kind::Empty;
        if (!s.containers.empty()) return fail("an empty sound names no container");
      } else if (f[2] == "shared") {
        s.kind = PlanSound::Kind::Shared;
        if (s.containers.size() != 1) return fail("a shared sound names exactly one container");
      } else if (f[2] == "sliced") {
        s.kind = PlanSound::Kind::Sliced;
        if (s.containers.size() < 2 || s.containers.size() > 255)
          return fail("a sliced sound names 2 to 255 containers");
        std::set<std::string> distinct(s.containers.begin(), s.containers.end());
        if (distinct.size() != s.containers.size())
          return fail("the slices of one sound need distinct containers");
      } else {
        return fail("unknown sound kind '" + f[2] + "'");
      }
      plan.sounds.push_back(std::move(s));
    } else {
      return fail("unknown item '" + what + "'");
    }
  }
  return true;
}

}  // namespace pack
