/*
 * Turns a table of property-list keys into XML text, starting from a set of keys that loads.
 * Values are whole elements instead of bare numbers, which lets a case put the wrong type under a
 * key. A map holds one value per key, so duplicate keys and broken markup have to be written as
 * raw text by the test itself.
 */
#pragma once
// Builds particle property lists for tests from a table of keys, so each
// case states only what it changes.
#include <map>
#include <string>

namespace anim_test {

// key -> value element, e.g. {"maxParticles", "<integer>10</integer>"}.
using PlistKeys = std::map<std::string, std::string>;

// Other tests rely on these numbers: 50 / 0.5 gives 100 births a second, and zero speed and
// gravity keep particles where they were born.
inline PlistKeys steadyEmitter() {
  return {
      {"maxParticles", "<integer>50</integer>"},
      {"duration", "<real>-1</real>"},
      {"emitterType", "<integer>0</integer>"},
      {"particleLifespan", "<real>0.5</real>"},
      {"angle", "<real>0</real>"},
      {"startParticleSize", "<real>8</real>"},
      {"finishParticleSize", "<real>-1</real>"},
      {"startColorRed", "<real>1</real>"},
      {"startColorGreen", "<real>1</real>"},
      {"startColorBlue", "<real>1</real>"},
      {"startColorAlpha", "<real>1</real>"},
      {"finishColorRed", "<real>1</real>"},
      {"finishColorGreen", "<real>1</real>"},
      {"finishColorBlue", "<real>1</real>"},
      {"finishColorAlpha", "<real>1</real>"},
      {"blendFuncSource", "<integer>770</integer>"},
      {"blendFuncDestination", "<integer>771</integer>"},
      {"gravityx", "<real>0</real>"},
      {"gravityy", "<real>0</real>"},
      {"speed", "<real>0</real>"},
      {"textureFileName", "<string>spark.png</string>"},
  };
}

// Nothing is escaped, so a & or < inside a value reaches the parser as markup.
inline std::string plistText(const PlistKeys& keys) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : keys) text += "  <key>" + key + "</key>" + value + "\n";
  return text + "</dict>\n</plist>\n";
}

}  // namespace anim_test
