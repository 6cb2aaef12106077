// The emitter's simulation: how many particles live after a time, how they
// move in either mode, and how colour and size change over a life.
#include "eng/particle/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eng/particle/plist.h"
#include "particle_support.h"

namespace {

using anim_test::PlistKeys;

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be used in a
// function that returns one. A bad table therefore records a failure and the test goes on with
// whatever was read.
eng::ParticleConfig config(const PlistKeys& keys) {
  eng::Plist plist;
  eng::ParticleConfig c;
  std::string error;
  EXPECT_TRUE(plist.parse(anim_test::plistText(keys), "fx.plist", &error) && c.read(plist, "fx.plist", false, &error))
      << error;
  return c;
}

void run(eng::ParticleEmitter& e, float seconds, eng::Vec2 origin = {}) {
  // Rounding guards against a product that lands just below a whole number: truncation would then
  // lose a frame, and the tests below rely on exact frame counts.
  int frames = static_cast<int>(std::lround(seconds * 60));
  for (int i = 0; i < frames; ++i) e.update(1.0f / 60, origin);
}

struct CountCase {
  const char* what;
  int maxParticles;
  float lifespan;
  float seconds;
  float expected;  // rate x min(time, lifespan), capped by maxParticles
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.what; }

class ParticleCount : public ::testing::TestWithParam<CountCase> {};

// Takes the rate from the config and compares the live count with it. For "slow_rate" that is 10 /
// 2.5 = 4 births a second and 4 alive after one second; for "steady_state_short_lives" it is 100 a
// second, but only the last 0.5 s are still alive, giving 50.
TEST_P(ParticleCount, MatchesRateAndLifespan) {
  const CountCase& c = GetParam();
  PlistKeys keys = anim_test::steadyEmitter();
  keys["maxParticles"] = "<integer>" + std::to_string(c.maxParticles) + "</integer>";
  keys["particleLifespan"] = "<real>" + std::to_string(c.lifespan) + "</real>";
  eng::ParticleConfig cfg = config(keys);
  float rate = cfg.emissionRate();
  EXPECT_NEAR(c.expected, rate * std::min(c.seconds, c.lifespan), 1e-3) << "case table out of step with the rule";
  eng::ParticleEmitter e(cfg, 7);
  run(e, c.seconds);
  // Births come in whole frames, so the count may trail by one frame's worth.
  EXPECT_LE(static_cast<float>(e.count()), c.expected + 0.5f);
  // One frame's births plus one for rounding may be missing. At 100 a second that is 100 / 60 + 1,
  // about 2.7, so 48 of 50 passes and 47 does not.
  EXPECT_GE(static_cast<float>(e.count()), c.expected - rate / 60 - 1);
  EXPECT_LE(e.count(), static_cast<size_t>(c.maxParticles));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleCount,
    ::testing::Values(CountCase{"steady_state_short_lives", 50, 0.5f, 1.0f, 50},
                      CountCase{"still_filling_long_lives", 100, 2.0f, 1.0f, 50},
                      CountCase{"slow_rate", 10, 2.5f, 1.0f, 4},
                      CountCase{"one_second_lives", 30, 1.0f, 1.0f, 30},
                      CountCase{"large_pool", 600, 1.5f, 1.0f, 400}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ParticleEmitter, FiniteDurationStopsAndFinishes) {
  PlistKeys keys = anim_test::steadyEmitter();
  // At 100 births a second, 0.25 s gives about 25 particles. The first run stops at 0.2 s, before
  // the end, and the second at 0.3 s, just after it.
  keys["duration"] = "<real>0.25</real>";
  eng::ParticleEmitter e(config(keys), 1);
  run(e, 0.2f);
  EXPECT_TRUE(e.isActive());
  run(e, 0.1f);
  EXPECT_FALSE(e.isActive());
  // At 0.3 s nothing has reached its 0.5 s lifespan, so the live count equals the number born.
  size_t born = e.count();
  EXPECT_NEAR(static_cast<float>(born), 25, 2);
  EXPECT_FALSE(e.isFinished()) << "living particles finish their lives";
  // This reaches 0.8 s. The last birth was at about 0.25 s, so the last death falls near 0.75 s.
  run(e, 0.5f);
  EXPECT_EQ(e.count(), 0u);
  EXPECT_TRUE(e.isFinished());
  e.reset();
  EXPECT_TRUE(e.isActive());
  run(e, 0.1f);
  EXPECT_GT(e.count(), 0u);
}

TEST(ParticleEmitter, ForeverKeepsEmitting) {
  eng::ParticleEmitter e(config(anim_test::steadyEmitter()), 1);
  // 1800 frames are long enough for a small error per frame in births or deaths to add up and move
  // the count away from 50.
  run(e, 30.0f);
  EXPECT_TRUE(e.isActive());
  EXPECT_NEAR(static_cast<float>(e.count()), 50, 2);
}

// Pools of 60 x lifespan give one birth per 1/60 s frame; the first particle
// then stays at index 0 and has lived exactly as long as the run.
TEST(ParticleEmitter, GravityModeMotion) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys["maxParticles"] = "<integer>600</integer>";
  keys["particleLifespan"] = "<real>10</real>";
  keys["speed"] = "<real>100</real>";
  keys["gravityy"] = "<real>-100</real>";
  keys["rotationIsDir"] = "<true/>";
  keys["angle"] = "<real>90</real>";
  eng::ParticleEmitter e(config(keys), 1);
  run(e, 1.0f);
  // Exactly 60 means one birth per frame and no deaths, which is what makes index 0 the oldest
  // particle.
  ASSERT_EQ(e.count(), 60u);
  const eng::Particle& p = e.particles()[0];
  // Thrown up at 100 with -100 gravity: about 100 - 50 = 50 up after a second.
  EXPECT_NEAR(p.pos.x, 0, 1e-3);
  // The tolerance covers the stepping error. Over 60 frames, changing velocity before position
  // gives 49.17 and the other order gives 50.83.
  EXPECT_NEAR(p.pos.y, 50, 1.5);
  EXPECT_NEAR(p.velocity.y, 0, 0.01);
  // The angle of 90 is expected as a rotation of -90, so the two run in opposite directions. By
  // now the velocity is about zero, so the rotation cannot be taken from the current one.
  EXPECT_NEAR(p.rotation, -90, 1e-3) << "rotationIsDir faces the initial velocity";
}

TEST(ParticleEmitter, RadialAndTangentialAcceleration) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys["maxParticles"] = "<integer>600</integer>";
  keys["particleLifespan"] = "<real>10</real>";
  // A small speed along angle 0 moves the particle off the emitter, where an outward direction
  // would not be defined. Without acceleration it would end at x = 10, y = 0; with 100 outwards it
  // gets to about 10 + 50 = 60.
  keys["speed"] = "<real>10</real>";
  keys["radialAcceleration"] = "<real>100</real>";
  eng::ParticleEmitter out(config(keys), 1);
  run(out, 1.0f);
  EXPECT_GT(out.particles()[0].pos.x, 40) << "radial acceleration pushes outwards";
  // Radial acceleration is set back to 0 so that a rise in y can come only from the tangential
  // part.
  keys["radialAcceleration"] = "<real>0</real>";
  keys["tangentialAcceleration"] = "<real>100</real>";
  eng::ParticleEmitter turn(config(keys), 1);
  run(turn, 1.0f);
  EXPECT_GT(turn.particles()[0].pos.y, 10) << "tangential acceleration turns counter-clockwise";
}

TEST(ParticleEmitter, RadiusModeCirclesTheEmitter) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys.erase("gravityx");
  keys.erase("gravityy");
  keys.erase("speed");
  keys["emitterType"] = "<integer>1</integer>";
  keys["maxParticles"] = "<integer>120</integer>";
  keys["particleLifespan"] = "<real>2</real>";
  keys["maxRadius"] = "<real>100</real>";
  keys["minRadius"] = "<real>0</real>";
  keys["rotatePerSecond"] = "<real>90</real>";
  eng::ParticleEmitter e(config(keys), 1);
  run(e, 1.0f);
  ASSERT_EQ(e.count(), 60u);
  const eng::Particle& p = e.particles()[0];
  // Born at angle 0, radius 100, shrinking to 0 over 2 s; after 1 s: angle 90, radius 50.
  EXPECT_NEAR(p.radius, 50, 1.0);
  EXPECT_NEAR(p.pos.x, 0, 1.5);
  // At angle 90 the particle is expected below the emitter, so its offset is opposite to the
  // angle's direction. One frame changes the radius by 100 / 120 = 0.83 and the angle by 1.5
  // degrees, about 1.3 units at radius 50, hence these tolerances.
  EXPECT_NEAR(p.pos.y, -50, 1.5);
}

TEST(ParticleEmitter, ColourSizeAndSpinChangeOverALife) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys["maxParticles"] = "<integer>60</integer>";
  keys["particleLifespan"] = "<real>1</real>";
  keys["startParticleSize"] = "<real>10</real>";
  keys["finishParticleSize"] = "<real>30</real>";
  keys["finishColorAlpha"] = "<real>0</real>";
  keys["finishColorGreen"] = "<real>0</real>";
  keys["rotationEnd"] = "<real>180</real>";
  eng::ParticleEmitter e(config(keys), 1);
  // Half of the one-second life, so each value should be midway: size between 10 and 30, alpha and
  // green between 1 and 0, rotation between 0 and 180. Red starts and finishes at 1 and must not
  // move.
  run(e, 0.5f);
  ASSERT_EQ(e.count(), 30u);
  const eng::Particle& p = e.particles()[0];
  EXPECT_NEAR(p.size, 20, 0.5);
  EXPECT_NEAR(p.color.a, 0.5f, 0.02);
  EXPECT_NEAR(p.color.g, 0.5f, 0.02);
  EXPECT_NEAR(p.color.r, 1.0f, 1e-5);
  EXPECT_NEAR(p.rotation, 90, 2);
}

TEST(ParticleEmitter, VariancesStayInsideTheirRanges) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys["sourcePositionVariancex"] = "<real>5</real>";
  keys["startColorVarianceRed"] = "<real>0.5</real>";
  keys["startColorRed"] = "<real>0.8</real>";
  keys["startParticleSizeVariance"] = "<real>20</real>";
  keys["particleLifespanVariance"] = "<real>0.4</real>";
  eng::ParticleEmitter e(config(keys), 3);
  // One long step gives about ten births at once. Speed and gravity are 0, so positions still show
  // only the birth spread of 5. The ranges reach past the limits on purpose: red is 0.8 ± 0.5 and
  // size 8 ± 20, while the longest life is 0.5 + 0.4 = 0.9.
  e.update(0.1f, {});
  ASSERT_GT(e.count(), 5u);
  bool spread = false;
  for (const eng::Particle& p : e.particles()) {
    EXPECT_LE(std::fabs(p.pos.x), 5.0f);
    EXPECT_GE(p.color.r, 0.0f);
    EXPECT_LE(p.color.r, 1.0f) << "colours are clamped at birth";
    EXPECT_GE(p.size, 0.0f) << "sizes never go negative";
    EXPECT_LE(p.life, 0.9f);
    spread = spread || std::fabs(p.pos.x - e.particles()[0].pos.x) > 0.1f;
  }
  EXPECT_TRUE(spread) << "variances gave every particle the same value";
}

TEST(ParticleEmitter, BirthRemembersTheOrigin) {
  eng::ParticleEmitter e(config(anim_test::steadyEmitter()), 1);
  e.update(0.05f, {300, 400});
  ASSERT_GT(e.count(), 0u);
  // Exact equality is intended: the origin must be stored as given, with no movement or variance
  // mixed in.
  EXPECT_EQ(e.particles()[0].birthOrigin, eng::Vec2(300, 400));
}

}  // namespace
