#pragma once
// The simulation of one emitter, apart from any drawing: emission at
// maxParticles / lifespan per second, the two motion modes, and colour, size
// and spin changing linearly over each particle's life.
#include <cstdint>
#include <random>
#include <vector>

#include "eng/particle/particle_config.h"

namespace eng {

struct Particle {
  Vec2 pos;          ///< relative to the emitter
  Vec2 birthOrigin;  ///< where the emitter was when the particle was born
  Color4F color, deltaColor;
  float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0;
  float life = 0;  ///< seconds left
  // gravity mode
  Vec2 velocity;
  float radialAccel = 0, tangentialAccel = 0;
  // radius mode
  float theta = 0, radius = 0, deltaRadius = 0, omega = 0;
};

class ParticleEmitter {
 public:
  ParticleEmitter(const ParticleConfig& config, uint32_t seed);

  // Advances by dt; `origin` is the emitter's position in the space its
  // position type remembers (world for free, parent for relative).
  void update(float dt, Vec2 origin);
  void stop();   ///< no more births; living particles finish
  void reset();  ///< starts over: no particles, emitting again

  const ParticleConfig& config() const { return config_; }
  const std::vector<Particle>& particles() const { return particles_; }
  size_t count() const { return particles_.size(); }
  bool isActive() const { return active_; }
  // Emission over and every particle dead.
  bool isFinished() const { return !active_ && particles_.empty(); }

 private:
  float rnd() { return dist_(random_); }
  void spawn(Vec2 origin);

  ParticleConfig config_;
  std::mt19937 random_;
  std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
  std::vector<Particle> particles_;
  double counter_ = 0, elapsed_ = 0;
  bool active_ = true;
};

}  // namespace eng
