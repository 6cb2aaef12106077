/*
 * Fills a ParticleConfig from a parsed property list and stops at the first value that is missing,
 * of the wrong kind or out of range. ParticleConfig::read pulls each field through Values, which
 * looks up the key and converts it; both throw a Fault, and the one catch in read turns it into
 * the error text. Fields are assigned as they are read, so after a false return the config is
 * partly filled and not fit for use. The emitter type is read before the mode's own keys because
 * it decides which of them are required.
 */
#include "eng/particle/particle_config.h"

#include <cmath>
#include <set>

#include "eng/particle/plist.h"

namespace eng {
namespace {

constexpr int kMaxParticles = 5000;
constexpr float kMaxLifespan = 60;

// Carries the offending key from a nested lookup, such as one channel of a colour, to the catch in
// read. It does not derive from std::exception, so a handler for that type would miss it.
struct Fault {
  std::string key, message;
};

// Keeps a reference, not a copy, so the Plist must outlive it; read holds one on the stack for a
// single call.
class Values {
 public:
  explicit Values(const Plist& plist) : plist_(plist) {}

  // Only strings are refused, so a true element reads as 1. The finite test follows the narrowing
  // because 1e300 is a finite double but not a finite float.
  float number(const std::string& key, bool required, float def = 0) const {
    const PlistValue* v = plist_.find(key);
    if (!v) {
      if (required) throw Fault{key, "missing"};
      return def;
    }
    if (v->kind == PlistValue::Kind::String) throw Fault{key, "expected a number"};
    float f = static_cast<float>(v->number);
    if (!std::isfinite(f)) throw Fault{key, "number out of range"};
    return f;
  }

  // Goes through float, which holds whole numbers exactly up to 16777216. 2.0 gives 2 and 2.5 is
  // refused; the 1e9 limit keeps the cast within the range of int.
  int integer(const std::string& key, bool required, int def = 0) const {
    float f = number(key, required, static_cast<float>(def));
    if (f != std::floor(f) || std::fabs(f) > 1e9f) throw Fault{key, "expected a whole number"};
    return static_cast<int>(f);
  }

  // Numbers are accepted as well as true and false, and anything but 0 counts as true.
  bool boolean(const std::string& key, bool def) const {
    const PlistValue* v = plist_.find(key);
    if (!v) return def;
    if (v->kind == PlistValue::Kind::String) throw Fault{key, "expected true or false"};
    return v->number != 0;
  }

  std::string text(const std::string& key) const {
    const PlistValue* v = plist_.find(key);
    if (!v) return "";
    if (v->kind != PlistValue::Kind::String) throw Fault{key, "expected a string"};
    return v->text;
  }

  // Builds one key per channel, such as startColorRed. In an optional colour an absent channel is
  // 0, alpha included, so a variance left out means no variation.
  Color4F color(const std::string& prefix, bool required) const {
    Color4F c;
    float* ch[4] = {&c.r, &c.g, &c.b, &c.a};
    const char* names[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
      std::string key = prefix + names[i];
      *ch[i] = number(key, required, 0);
      if (*ch[i] < 0 || *ch[i] > 1) throw Fault{key, "colour outside [0, 1]"};
    }
    return c;
  }

 private:
  const Plist& plist_;
};

// 776, GL's source-alpha-saturate factor, is accepted for the source only.
bool validFactor(int v, bool source) {
  static const std::set<int> kFactors = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775};
  return kFactors.count(v) || (source && v == 776);
}

}  // namespace

bool ParticleConfig::read(const Plist& plist, const std::string& fileName, bool textureSupplied, std::string* error) {
  try {
    Values v(plist);
    maxParticles = v.integer("maxParticles", true);
    if (maxParticles <= 0 || maxParticles > kMaxParticles) throw Fault{"maxParticles", "must lie in 1..5000"};
    duration = v.number("duration", true);
    // -1 is the only negative value let through, and update compares with exactly that value to
    // emit without end.
    if (duration < 0 && duration != -1) throw Fault{"duration", "must be -1 (forever) or at least 0"};
    int type = v.integer("emitterType", true);
    if (type != 0 && type != 1) throw Fault{"emitterType", "must be 0 (gravity) or 1 (radius)"};
    mode = static_cast<Mode>(type);
    lifespan = v.number("particleLifespan", true);
    // Zero has to be refused because emissionRate divides by the lifespan: 500 particles living 2
    // seconds are born at 250 per second.
    if (!(lifespan > 0) || lifespan > kMaxLifespan) throw Fault{"particleLifespan", "must lie in (0, 60] seconds"};
    lifespanVar = v.number("particleLifespanVariance", false);
    angle = v.number("angle", false);
    angleVar = v.number("angleVariance", false);
    sourcePosition = {v.number("sourcePositionx", false), v.number("sourcePositiony", false)};
    sourcePositionVar = {v.number("sourcePositionVariancex", false), v.number("sourcePositionVariancey", false)};
    startSize = v.number("startParticleSize", true);
    if (startSize < 0) throw Fault{"startParticleSize", "negative size"};
    startSizeVar = v.number("startParticleSizeVariance", false);
    finishSize = v.number("finishParticleSize", true);
    if (finishSize < 0 && finishSize != -1) throw Fault{"finishParticleSize", "negative size (only -1 keeps the start size)"};
    finishSizeVar = v.number("finishParticleSizeVariance", false);
    rotationStart = v.number("rotationStart", false);
    rotationStartVar = v.number("rotationStartVariance", false);
    rotationEnd = v.number("rotationEnd", false);
    rotationEndVar = v.number("rotationEndVariance", false);
    startColor = v.color("startColor", true);
    startColorVar = v.color("startColorVariance", false);
    finishColor = v.color("finishColor", true);
    finishColorVar = v.color("finishColorVariance", false);
    blendSource = v.integer("blendFuncSource", true);
    if (!validFactor(blendSource, true)) throw Fault{"blendFuncSource", "not a blend factor"};
    blendDestination = v.integer("blendFuncDestination", true);
    if (!validFactor(blendDestination, false)) throw Fault{"blendFuncDestination", "not a destination blend factor"};
    int pos = v.integer("positionType", false, 0);
    if (pos < 0 || pos > 2) throw Fault{"positionType", "must be 0, 1 or 2"};
    positionType = static_cast<PositionType>(pos);

    // Only the chosen mode's keys are looked up; the other mode's fields keep the values they had.
    if (mode == Mode::Gravity) {
      gravity = {v.number("gravityx", true), v.number("gravityy", true)};
      speed = v.number("speed", true);
      speedVar = v.number("speedVariance", false);
      radialAccel = v.number("radialAcceleration", false);
      radialAccelVar = v.number("radialAccelVariance", false);
      tangentialAccel = v.number("tangentialAcceleration", false);
      tangentialAccelVar = v.number("tangentialAccelVariance", false);
      rotationIsDir = v.boolean("rotationIsDir", false);
    } else {
      maxRadius = v.number("maxRadius", true);
      maxRadiusVar = v.number("maxRadiusVariance", false);
      minRadius = v.number("minRadius", true);
      minRadiusVar = v.number("minRadiusVariance", false);
      rotatePerSecond = v.number("rotatePerSecond", true);
      rotatePerSecondVar = v.number("rotatePerSecondVariance", false);
    }

    textureFileName = v.text("textureFileName");
    textureImageData = v.text("textureImageData");
    // The two dots are refused anywhere in the name, so a..b.png fails along with ../b.png.
    if (!textureFileName.empty() &&
        (textureFileName.front() == '/' || textureFileName.find("..") != std::string::npos))
      throw Fault{"textureFileName", "must be relative and stay in the file's folder"};
    if (!textureSupplied && textureFileName.empty() && textureImageData.empty())
      throw Fault{"textureFileName", "no texture named or embedded"};
  } catch (const Fault& f) {
    if (error) *error = fileName + ": " + f.key + ": " + f.message;
    return false;
  }
  return true;
}

}  // namespace eng
