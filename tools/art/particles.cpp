// Both effects name a texture of their own next to the file, so each file is
// complete; the game passes its own picture and cut, which take precedence.
#include "particles.h"

#include <pugixml.hpp>

#include <cstdio>
#include <utility>
#include <vector>

#include "image_io.h"

namespace art {

namespace {

// A tagged value: kind decides which field counts. number serves both Real and Integer, text
// serves Text only, and write() picks the XML element from kind alone.
struct Value {
  enum Kind { Real, Integer, Text } kind;
  double number = 0;
  std::string text;
};

using Entries = std::vector<std::pair<std::string, Value>>;

Value real(double v) { return Value{Value::Real, v, {}}; }
// The int travels as a double, which holds every 32-bit int exactly, so the cast back in write()
// loses nothing.
Value integer(int v) { return Value{Value::Integer, double(v), {}}; }
Value text(const std::string& v) { return Value{Value::Text, 0, v}; }

// Keys every emitter needs, with the colour keys spelled out.
void colours(Entries& e, const char* prefix, double r, double g, double b, double a) {
  // Four entries are appended per call, named prefix plus channel: "startColorVariance" gives
  // startColorVarianceRed, startColorVarianceGreen and so on.
  const std::string p = prefix;
  e.push_back({p + "Red", real(r)});
  e.push_back({p + "Green", real(g)});
  e.push_back({p + "Blue", real(b)});
  e.push_back({p + "Alpha", real(a)});
}

// Builds the whole document in memory and touches the disk only at the end. Returns false with
// error set when the file cannot be saved.
bool write(const std::string& path, const Entries& entries, std::string& error) {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  auto plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  auto dict = plist.append_child("dict");
  for (const auto& [key, value] : entries) {
    // A property list dict is flat: each key element is followed by its value as the next sibling.
    // Only that order pairs them, so both must be appended in the same pass.
    dict.append_child("key").text().set(key.c_str());
    switch (value.kind) {
      case Value::Real: {
        char buf[32];
        // %g drops trailing zeros and keeps six significant digits: 0.1 is written as 0.1 and
        // -1600 as -1600.
        std::snprintf(buf, sizeof buf, "%g", value.number);
        dict.append_child("real").text().set(buf);
        break;
      }
      case Value::Integer:
        dict.append_child("integer").text().set(static_cast<int>(value.number));
        break;
      case Value::Text:
        dict.append_child("string").text().set(value.text.c_str());
        break;
    }
  }
  // The folder has to exist first, because save_file opens the path for writing and does not
  // create directories.
  if (!makeParentDirs(path, error)) return false;
  if (!doc.save_file(path.c_str(), "    ", pugi::format_default, pugi::encoding_utf8)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

// Angle 90 with variance 80 spans 10 to 170 degrees, so each fragment starts upwards. One shot
// straight up at 520 against gravity 1600 peaks after 0.325 s, about 85 units high. With lives of
// 0.55 to 1.05 s and 0.1 s of emission, the burst is over after roughly 1.15 s.
bool writeBreakEffect(const std::string& path, std::string& error) {
  // A short burst: fragments fly out and up, tumble and fall under gravity.
  Entries e = {
      {"configName", text("expl")},
      {"maxParticles", integer(18)},
      {"duration", real(0.1)},
      {"emitterType", integer(0)},
      {"particleLifespan", real(0.8)},
      {"particleLifespanVariance", real(0.25)},
      {"angle", real(90)},
      {"angleVariance", real(80)},
      {"sourcePositionx", real(0)},
      {"sourcePositiony", real(0)},
      {"sourcePositionVariancex", real(70)},
      {"sourcePositionVariancey", real(70)},
      {"speed", real(520)},
      {"speedVariance", real(180)},
      {"gravityx", real(0)},
      {"gravityy", real(-1600)},
      {"radialAcceleration", real(0)},
      {"radialAccelVariance", real(0)},
      {"tangentialAcceleration", real(0)},
      {"tangentialAccelVariance", real(0)},
      {"startParticleSize", real(70)},
      {"startParticleSizeVariance", real(25)},
      {"finishParticleSize", real(30)},
      {"finishParticleSizeVariance", real(10)},
      {"rotationStart", real(0)},
      {"rotationStartVariance", real(180)},
      {"rotationEnd", real(0)},
      {"rotationEndVariance", real(540)},
  };
  // A nearly white start tint shows the texture in its own colours; the finish alpha of 0 fades
  // the fragment out instead of letting it vanish at full strength.
  colours(e, "startColor", 1, 1, 1, 1);
  colours(e, "startColorVariance", 0.05, 0.05, 0.05, 0);
  colours(e, "finishColor", 0.85, 0.8, 0.75, 0);
  colours(e, "finishColorVariance", 0, 0, 0, 0);
  e.push_back({"blendFuncSource", integer(770)});
  e.push_back({"blendFuncDestination", integer(771)});
  e.push_back({"positionType", integer(0)});
  e.push_back({"yCoordFlipped", integer(1)});
  e.push_back({"textureFileName", text("expl.png")});
  return write(path, e, error);
}

// A variance of 180 round angle 0 covers the full circle. At speed 45 a spark drifts about 25
// units in its mean life of 0.55 s, while gravity pulls it down only about 9, so the trail stays
// close to the star's route.
bool writeStarTrailEffect(const std::string& path, std::string& error) {
  // Emits for as long as the star flies; free particles stay behind as a trail.
  Entries e = {
      {"configName", text("fly_star")},
      {"maxParticles", integer(70)},
      {"duration", real(-1)},
      {"emitterType", integer(0)},
      {"particleLifespan", real(0.55)},
      {"particleLifespanVariance", real(0.2)},
      {"angle", real(0)},
      {"angleVariance", real(180)},
      {"sourcePositionx", real(0)},
      {"sourcePositiony", real(0)},
      {"sourcePositionVariancex", real(18)},
      {"sourcePositionVariancey", real(18)},
      {"speed", real(45)},
      {"speedVariance", real(25)},
      {"gravityx", real(0)},
      {"gravityy", real(-60)},
      {"radialAcceleration", real(0)},
      {"radialAccelVariance", real(0)},
      {"tangentialAcceleration", real(0)},
      {"tangentialAccelVariance", real(0)},
      {"startParticleSize", real(46)},
      {"startParticleSizeVariance", real(14)},
      {"finishParticleSize", real(6)},
      {"finishParticleSizeVariance", real(3)},
      {"rotationStart", real(0)},
      {"rotationStartVariance", real(90)},
      {"rotationEnd", real(180)},
      {"rotationEndVariance", real(90)},
  };
  // Red has no variance and stays at 1, while green spans 0.76 to 0.96 and blue 0.27 to 0.57:
  // sparks start in differing golds, then all end at the same transparent orange.
  colours(e, "startColor", 1, 0.86, 0.42, 1);
  colours(e, "startColorVariance", 0, 0.1, 0.15, 0);
  colours(e, "finishColor", 1, 0.55, 0.15, 0);
  colours(e, "finishColorVariance", 0, 0, 0, 0);
  e.push_back({"blendFuncSource", integer(770)});
  e.push_back({"blendFuncDestination", integer(1)});
  e.push_back({"positionType", integer(0)});
  e.push_back({"yCoordFlipped", integer(1)});
  e.push_back({"textureFileName", text("fly_star.png")});
  return write(path, e, error);
}

}  // namespace art
