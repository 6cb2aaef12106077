// Posing: world transforms of the bone chain in the setup pose and inside a
// clip, curve shapes, and the slot, attachment and draw-order timelines.
#include <gtest/gtest.h>

#include <cmath>

#include "anim_support.h"
#include "eng/anim/atlas.h"
#include "eng/anim/skeleton.h"
#include "eng/anim/skeleton_json.h"

namespace {

// Both parsers report into the same string, which is printed if no skeleton comes back. The ASSERT
// macros need a function that returns void, so the check is an EXPECT and a failed parse still
// hands null to the caller.
std::shared_ptr<eng::SkeletonData> chain() {
  std::string error;
  auto atlas = eng::Atlas::parse(anim_test::readFixture("chain.atlas"), "chain.atlas", &error);
  auto data = eng::SkeletonJson::parse(anim_test::readFixture("chain.json"), "chain.json", atlas.get(), 1, &error);
  EXPECT_TRUE(data) << error;
  return data;
}

// The reset comes first so that nothing from an earlier pose stays in channels the clip does not
// key. The world transforms come last because they are derived from the local values the clip has
// just written. The clip name must exist in the data, as the lookup result is dereferenced at
// once.
void posed(eng::Skeleton& sk, const std::string& clip, float time) {
  sk.setToSetupPose();
  sk.data().findAnimation(clip)->apply(sk, time);
  sk.updateWorldTransform();
}

TEST(SkeletonPose, TwoBoneChainInTheSetupPose) {
  eng::Skeleton sk(chain());
  sk.updateWorldTransform();
  // root: at (10, 20), turned 90 degrees, x axis stretched twice: its x axis points up, 2 units per unit.
  const eng::Bone& root = sk.bones()[0];
  // The pair (a, c) is the bone's x axis in world space and (b, d) its y axis. With 90 degrees and
  // x scale 2 that gives a = 2 cos 90 = 0, c = 2 sin 90 = 2, b = -sin 90 = -1 and d = cos 90 = 0.
  EXPECT_NEAR(root.a, 0, 1e-5);
  EXPECT_NEAR(root.c, 2, 1e-5);
  EXPECT_NEAR(root.b, -1, 1e-5);
  EXPECT_NEAR(root.d, 0, 1e-5);
  EXPECT_NEAR(root.worldX, 10, 1e-4);
  EXPECT_NEAR(root.worldY, 20, 1e-4);
  // arm: 50 units along the root's x axis = 100 units up.
  const eng::Bone& arm = sk.bones()[1];
  EXPECT_NEAR(arm.worldX, 10, 1e-4);
  EXPECT_NEAR(arm.worldY, 120, 1e-4);
  EXPECT_NEAR(arm.worldRotationX(), 90, 1e-4);
  // The arm's tip (its length, 40, along its x axis) is 80 further up.
  eng::Vec2 tip = arm.localToWorld({40, 0});
  EXPECT_NEAR(tip.x, 10, 1e-4);
  EXPECT_NEAR(tip.y, 200, 1e-4);
  // hand takes only the position: its own axes stay unturned and unscaled.
  const eng::Bone& hand = sk.bones()[2];
  // The hand sits at the arm's tip, so its height has to match the 200 computed above.
  EXPECT_NEAR(hand.worldY, 200, 1e-4);
  EXPECT_NEAR(hand.a, 1, 1e-5);
  EXPECT_NEAR(hand.d, 1, 1e-5);
}

TEST(SkeletonPose, TwoBoneChainHalfwayThroughAClip) {
  eng::Skeleton sk(chain());
  posed(sk, "swing", 0.5f);
  // root rotation 90 - 45 = 45; arm translated by half of (20, 10): local (60, 5).
  const float r = std::sqrt(2.0f) / 2;
  const eng::Bone& root = sk.bones()[0];
  EXPECT_NEAR(root.a, 2 * r, 1e-5);
  EXPECT_NEAR(root.c, 2 * r, 1e-5);
  EXPECT_NEAR(root.b, -r, 1e-5);
  EXPECT_NEAR(root.d, r, 1e-5);
  const eng::Bone& arm = sk.bones()[1];
  // World position is the root's position plus a * 60 + b * 5 for x and c * 60 + d * 5 for y,
  // which comes to about (91.32, 108.39).
  EXPECT_NEAR(arm.worldX, 10 + 2 * r * 60 - r * 5, 1e-3);
  EXPECT_NEAR(arm.worldY, 20 + 2 * r * 60 + r * 5, 1e-3);
  EXPECT_NEAR(arm.worldRotationX(), 45, 1e-3);

  // At and past the last key the last value holds; reset brings the setup pose back.
  posed(sk, "swing", 3.0f);
  // The root has turned the full 90 degrees back to 0, so its doubled x axis now lies along world
  // x. The arm's local x is 50 + 20 = 70, hence 10 + 2 * 70 = 150.
  EXPECT_NEAR(sk.bones()[0].worldRotationX(), 0, 1e-3);
  EXPECT_NEAR(sk.bones()[1].worldX, 10 + 2 * 70, 1e-3);
  sk.setToSetupPose();
  sk.updateWorldTransform();
  EXPECT_NEAR(sk.bones()[1].worldY, 120, 1e-3);
}

// One row of the curve table: a rotation keyed from one angle at time 0 to another at time 1, the
// moment to sample, and the bone rotation expected there.
struct CurveCase {
  const char* what;
  // Starts with a comma unless empty, because it is pasted directly behind the angle value.
  const char* curve;  // fields of the first key
  float from, to;
  float time;
  float expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.what; }


class SkeletonCurves : public ::testing::TestWithParam<CurveCase> {};

// Builds a one-bone skeleton as text around the case. The bone has no setup rotation, so the keyed
// angle can be read straight from its local rotation, and no atlas is passed since the skeleton
// has no attachments.
TEST_P(SkeletonCurves, ShapeTheRotation) {
  const CurveCase& c = GetParam();
  std::string text = std::string(R"({ "skeleton": { "spine": "3.8.99" }, "bones": [ { "name": "root" } ],
    "animations": { "a": { "bones": { "root": { "rotate": [ { "time": 0, "angle": )") +
                     std::to_string(c.from) + c.curve + R"( }, { "time": 1, "angle": )" + std::to_string(c.to) +
                     " } ] } } } } }";
  std::string error;
  auto data = eng::SkeletonJson::parse(text, "curve.json", nullptr, 1, &error);
  // Stops here on a failed parse, before the null data would reach the skeleton.
  ASSERT_TRUE(data) << error;
  eng::Skeleton sk(data);
  posed(sk, "a", c.time);
  EXPECT_NEAR(sk.bones()[0].rotation, c.expected, 1e-2);
}

// Angles blend along the shorter arc: from 170 to -170 the difference of -340 wraps to +20, so
// halfway is 170 + 10 = 180 and not 0. The two bezier spellings carry the same control values and
// must agree.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonCurves,
    ::testing::Values(CurveCase{"linear", "", 0, 100, 0.25f, 25},
                      CurveCase{"stepped holds", ", \"curve\": \"stepped\"", 0, 100, 0.99f, 0},
                      CurveCase{"stepped jumps at the key", ", \"curve\": \"stepped\"", 0, 100, 1.0f, 100},
                      // x(s) = s^3, y(s) = 1 - (1 - s)^3: p = 1/8 gives s = 1/2 and 7/8 of the way.
                      CurveCase{"bezier", ", \"curve\": 0, \"c2\": 1, \"c3\": 0, \"c4\": 1", 0, 100, 0.125f, 87.5f},
                      CurveCase{"bezier older array", ", \"curve\": [0, 1, 0, 1]", 0, 100, 0.125f, 87.5f},
                      CurveCase{"bezier defaults are linear-ish ends", ", \"curve\": 0.5", 0, 100, 1.0f, 100},
                      CurveCase{"short way across 180", "", 170, -170, 0.5f, 180},
                      CurveCase{"short way back", "", -170, 170, 0.5f, -180},
                      CurveCase{"before the first key is setup", "", 0, 100, -1.0f, 0}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, and must stay unique after the
      // replacement.
      std::string n = info.param.what;
      // The cast matters because isalnum is undefined for negative char values.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SkeletonPose, ColourAndAttachmentTimelines) {
  eng::Skeleton sk(chain());
  // Kept as a pointer so the later checks can compare identity and not just the name.
  const eng::Attachment* arm = sk.slots()[0].attachment;
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->name, "arm");
  ASSERT_TRUE(sk.slots()[1].attachment);

  posed(sk, "blink", 0.2f);
  EXPECT_EQ(sk.slots()[0].attachment, arm) << "before its first key the setup attachment shows";
  EXPECT_NEAR(sk.slots()[1].color.r, 0.8f, 1e-5);
  EXPECT_NEAR(sk.slots()[1].color.b, 0.2f, 1e-5);
  // The setup alpha is 128/255, about 0.502, so multiplying by it would give roughly half of the
  // expected value.
  EXPECT_NEAR(sk.slots()[1].color.a, 1.0f, 1e-5) << "colour keys are absolute, not multiplied by setup";

  posed(sk, "blink", 0.5f);
  EXPECT_EQ(sk.slots()[1].attachment, nullptr) << "a null key hides the slot";
  ASSERT_TRUE(sk.slots()[0].attachment);
  EXPECT_EQ(sk.slots()[0].attachment->name, "arm-bent");

  sk.setToSetupPose();
  EXPECT_EQ(sk.slots()[0].attachment, arm);
  EXPECT_NEAR(sk.slots()[1].color.r, 1, 1e-6);
  EXPECT_NEAR(sk.slots()[1].color.a, 128 / 255.0f, 1e-6);
}

TEST(SkeletonPose, DrawOrderKeysAndTheSetupOrder) {
  eng::Skeleton sk(chain());
  // The order switches at its keys without any blending. At 0.75 slot 0 has gone from first to
  // last while 1 and 2 keep their relative order, and at 1.0 the setup order is back.
  posed(sk, "shuffle", 0.25f);
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{0, 1, 2}));
  posed(sk, "shuffle", 0.75f);
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{1, 2, 0}));
  posed(sk, "shuffle", 1.0f);
  EXPECT_EQ(sk.drawOrder(), (std::vector<int>{0, 1, 2}));
}

TEST(SkeletonPose, MirroredSkeletonFlipsWorldX) {
  eng::Skeleton sk(chain());
  sk.scaleX = -1;
  sk.updateWorldTransform();
  // The flip applies to the whole skeleton about its own origin, so even the root's offset of 10
  // becomes -10, while heights stay as they were.
  EXPECT_NEAR(sk.bones()[1].worldX, -10, 1e-4);
  EXPECT_NEAR(sk.bones()[1].worldY, 120, 1e-4);
}

}  // namespace
