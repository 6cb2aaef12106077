/*
 * Simulates one emitter in time steps: update first adds the births that are due, then ages and
 * moves the particles, the newborn included. spawn draws a particle's start values and its rates
 * of change per second once, so the later steps mostly add rate times dt. counter_ holds emission
 * time not yet turned into particles, and elapsed_ the time spent emitting, which ends emission
 * through stop. One generator feeds all the random draws, so adding or reordering a draw changes
 * every particle that follows for a given seed.
 */
#include "eng/particle/particle_emitter.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Births never take the count past maxParticles, so this one reservation lasts and the vector does
// not reallocate while running.
ParticleEmitter::ParticleEmitter(const ParticleConfig& config, uint32_t seed) : config_(config), random_(seed) {
  particles_.reserve(static_cast<size_t>(config_.maxParticles));
}

void ParticleEmitter::stop() {
  active_ = false;
  counter_ = 0;
}

// The random generator is not reseeded, so the effect starts over with new values instead of
// replaying the old ones.
void ParticleEmitter::reset() {
  particles_.clear();
  counter_ = 0;
  elapsed_ = 0;
  active_ = true;
}

void ParticleEmitter::spawn(Vec2 origin) {
  const ParticleConfig& c = config_;
  float life = std::max(0.0f, c.lifespan + c.lifespanVar * rnd());
  // A particle born dead would divide its changes by zero; it is not born.
  if (life <= 1e-6f) return;
  Particle p;
  p.life = life;
  p.pos = {c.sourcePositionVar.x * rnd(), c.sourcePositionVar.y * rnd()};
  p.birthOrigin = origin;

  Color4F start{clamp01(c.startColor.r + c.startColorVar.r * rnd()), clamp01(c.startColor.g + c.startColorVar.g * rnd()),
                clamp01(c.startColor.b + c.startColorVar.b * rnd()), clamp01(c.startColor.a + c.startColorVar.a * rnd())};
  Color4F end{clamp01(c.finishColor.r + c.finishColorVar.r * rnd()), clamp01(c.finishColor.g + c.finishColorVar.g * rnd()),
              clamp01(c.finishColor.b + c.finishColorVar.b * rnd()), clamp01(c.finishColor.a + c.finishColorVar.a * rnd())};
  p.color = start;
  // Change per second: red going from 1 to 0.5 over a life of 2 seconds gives -0.25.
  p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};

  p.size = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
  if (c.finishSize == -1) p.deltaSize = 0;
  else p.deltaSize = (std::max(0.0f, c.finishSize + c.finishSizeVar * rnd()) - p.size) / life;

  p.rotation = c.rotationStart + c.rotationStartVar * rnd();
  p.deltaRotation = (c.rotationEnd + c.rotationEndVar * rnd() - p.rotation) / life;

  float a = degToRad(c.angle + c.angleVar * rnd());
  if (c.mode == ParticleConfig::Mode::Gravity) {
    float speed = c.speed + c.speedVar * rnd();
    p.velocity = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVar * rnd();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rnd();
    if (c.rotationIsDir) p.rotation = -radToDeg(std::atan2(p.velocity.y, p.velocity.x));
  } else {
    p.radius = c.maxRadius + c.maxRadiusVar * rnd();
    p.theta = a;
    p.omega = degToRad(c.rotatePerSecond + c.rotatePerSecondVar * rnd());
    if (c.minRadius == -1) p.deltaRadius = 0;
    else p.deltaRadius = (c.minRadius + c.minRadiusVar * rnd() - p.radius) / life;
  }
  particles_.push_back(p);
}

void ParticleEmitter::update(float dt, Vec2 origin) {
  if (!(dt > 0)) return;
  const ParticleConfig& c = config_;
  if (active_) {
    double rate = c.emissionRate();
    size_t max = static_cast<size_t>(c.maxParticles);
    // While the emitter is full, counter_ stands still, so that time does not pile up into a burst
    // once room appears.
    if (particles_.size() < max) {
      counter_ += dt;
      double room = static_cast<double>(max - particles_.size());
      // The small epsilon keeps 1/rate steps that add up to a whole particle
      // in floating point from falling a hair short of it.
      int n = static_cast<int>(std::min(room, std::floor(counter_ * rate + 1e-9)));
      for (int i = 0; i < n; ++i) spawn(origin);
      // Only the time of the whole births is taken off. At 50 per second a step of 0.03 is worth
      // 1.5 births: one is born and 0.01 seconds carry over.
      counter_ -= n / rate;
      if (counter_ < 0) counter_ = 0;
    }
    elapsed_ += dt;
    // Checked after the births, so a duration of 0 still emits during one update.
    if (c.duration != -1 && elapsed_ > c.duration) stop();
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.life -= dt;
    if (p.life <= 0) {
      // The last particle fills the gap and i stays put, so that one is handled next. Removal is
      // cheap but does not keep the order of particles.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (c.mode == ParticleConfig::Mode::Gravity) {
      float len = p.pos.length();
      // A particle exactly at the centre has no outward direction; the zero vector avoids dividing
      // by zero and leaves gravity to move it.
      Vec2 radial = len > 0 ? p.pos / len : Vec2();
      Vec2 tangential(-radial.y, radial.x);
      p.velocity += (radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity) * dt;
      p.pos += p.velocity * dt;
    } else {
      p.theta += p.omega * dt;
      p.radius += p.deltaRadius * dt;
      // The position is computed afresh from angle and radius; with the minus signs, angle 0 lies
      // to the left, at (-radius, 0).
      p.pos = {-std::cos(p.theta) * p.radius, -std::sin(p.theta) * p.radius};
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
}

}  // namespace eng
