#pragma once
// An emitter's settings as a particle file gives them, validated. Angles in
// degrees, sizes in points, times in seconds, colours 0..1.
#include <string>

#include "eng/base/geometry.h"

namespace eng {

class Plist;

struct ParticleConfig {
  enum class Mode { Gravity = 0, Radius = 1 };
  enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

  int maxParticles = 0;
  float duration = -1;  ///< -1: emit forever
  Mode mode = Mode::Gravity;
  float lifespan = 1, lifespanVar = 0;
  float angle = 0, angleVar = 0;
  Vec2 sourcePosition, sourcePositionVar;
  float startSize = 0, startSizeVar = 0, finishSize = -1, finishSizeVar = 0;  ///< finishSize -1: keep the start size
  float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
  Color4F startColor, startColorVar{0, 0, 0, 0}, finishColor, finishColorVar{0, 0, 0, 0};
  int blendSource = 770, blendDestination = 771;  ///< GL factor values
  PositionType positionType = PositionType::Free;

  // gravity mode
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  bool rotationIsDir = false;

  // radius mode
  float maxRadius = 0, maxRadiusVar = 0, minRadius = -1, minRadiusVar = 0;  ///< minRadius -1: constant radius
  float rotatePerSecond = 0, rotatePerSecondVar = 0;

  std::string textureFileName;   ///< relative to the file's folder, may be empty
  std::string textureImageData;  ///< base64 of a gzip'd PNG, may be empty

  // Particles born per second.
  float emissionRate() const { return maxParticles / lifespan; }

  // False with *error set ("file: key: reason") on a missing, mistyped or
  // out-of-range value. `textureSupplied`: the caller brings its own texture,
  // so the file need not name one.
  bool read(const Plist& plist, const std::string& fileName, bool textureSupplied, std::string* error);
};

}  // namespace eng
