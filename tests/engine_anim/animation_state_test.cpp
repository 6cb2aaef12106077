// Tracks: completion once per pass or once per single play, unknown clips,
// events around a loop's wrap, and listeners that change the tracks.
#include "eng/anim/animation_state.h"

#include <gtest/gtest.h>

#include "anim_support.h"
#include "eng/anim/skeleton.h"
#include "eng/anim/skeleton_json.h"

namespace {

using eng::AnimationState;
using eng::TrackEntry;

// The function returns a value, so it can't use ASSERT, which needs a void function. On a parse
// failure the error is recorded and a null pointer goes back to the test.
std::shared_ptr<eng::SkeletonData> chain() {
  std::string error;
  auto data = eng::SkeletonJson::parse(anim_test::readFixture("chain.json"), "chain.json", nullptr, 1, &error);
  EXPECT_TRUE(data) << error;
  return data;
}

// One frame in the order the scene node runs it.
void frame(AnimationState& state, eng::Skeleton& sk, float dt) {
  state.update(dt);
  state.apply(sk);
  state.drainEvents();
  // Runs last so that world positions such as worldY follow the pose that apply has just set.
  sk.updateWorldTransform();
}

// Rounds to the nearest frame, so a product just under a whole number doesn't lose its last frame:
// 3.5 seconds are 210 frames and 1/60 is one.
void run(AnimationState& state, eng::Skeleton& sk, float seconds) {
  int frames = static_cast<int>(std::lround(seconds * 60));
  for (int i = 0; i < frames; ++i) frame(state, sk, 1.0f / 60);
}

struct CompletionCase {
  const char* what;
  const char* clip;
  bool loop;
  float seconds;
  int expected;
};

// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.what; }


class AnimationCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(AnimationCompletion, FiresOncePerPass) {
  const CompletionCase& c = GetParam();
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  int completions = 0;
  state.setCompleteListener([&](TrackEntry* e) {
    ++completions;
    EXPECT_EQ(e->animationName(), c.clip);
  });
  ASSERT_TRUE(state.setAnimation(0, c.clip, c.loop));
  run(state, sk, c.seconds);
  EXPECT_EQ(completions, c.expected);
}

// The swing clip lasts one second, so 3.5 seconds of looping end three passes and 0.9 seconds end
// none. The empty clip has no length: looping, it completes on each of the 30 frames in half a
// second, but played singly it completes just once. The names become test names, so they must be
// unique and keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationCompletion,
    ::testing::Values(CompletionCase{"loop_before_first_end", "swing", true, 0.9f, 0},
                      CompletionCase{"loop_three_and_a_half_passes", "swing", true, 3.5f, 3},
                      CompletionCase{"single_play_before_end", "swing", false, 0.9f, 0},
                      CompletionCase{"single_play_long_after_end", "swing", false, 3.5f, 1},
                      CompletionCase{"empty_single_play_first_frame", "empty", false, 1.0f / 60, 1},
                      CompletionCase{"empty_single_play_later", "empty", false, 1.0f, 1},
                      CompletionCase{"empty_loop_every_frame", "empty", true, 0.5f, 30}),
    [](const auto& info) { return std::string(info.param.what); });

// Wrapped into the one-second clip, 1.9 is 0.9 again, so waiting for the clip time to jump
// backwards would miss this pass.
TEST(AnimationState, FrameLongerThanTheClipStillCompletes) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  int completions = 0;
  state.setCompleteListener([&](TrackEntry*) { ++completions; });
  state.setAnimation(0, "swing", true);
  frame(state, sk, 0.9f);
  frame(state, sk, 1.0f);  // 0.9 -> 1.9: the clip time grew, yet a pass ended
  EXPECT_EQ(completions, 1);
}

TEST(AnimationState, SinglePlayHoldsItsLastFrame) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  state.setAnimation(0, "swing", false);
  // Twice the clip's length, so the pose checked below is the held one and not one still in
  // motion.
  run(state, sk, 2.0f);
  ASSERT_TRUE(state.getCurrent(0)) << "a finished single play stays on its track";
  EXPECT_EQ(state.currentAnimationName(0), "swing");
  EXPECT_NEAR(sk.bones()[0].rotation, 0, 1e-4);  // setup 90 + last key -90
}

TEST(AnimationState, UnknownClipLogsAndPlaysNothing) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  anim_test::LogCapture log;
  int starts = 0;
  state.setStartListener([&](TrackEntry*) { ++starts; });
  EXPECT_EQ(state.setAnimation(0, "dance", true), nullptr);
  EXPECT_TRUE(log.contains("'dance'")) << "no log line names the missing clip";
  EXPECT_EQ(state.getCurrent(0), nullptr);
  EXPECT_EQ(state.currentAnimationName(0), "");
  run(state, sk, 0.5f);
  // Has to stand before the valid clip is set further down, since that one may raise the count.
  EXPECT_EQ(starts, 0);
  EXPECT_NEAR(sk.bones()[1].worldY, 120, 1e-4) << "the skeleton left its setup pose";

  // A bad name does not stop what is already playing.
  state.setAnimation(0, "swing", true);
  EXPECT_EQ(state.setAnimation(0, "dance", false), nullptr);
  EXPECT_EQ(state.currentAnimationName(0), "swing");
  // Valid tracks run from 0 to kMaxTracks - 1; these two calls try the first index outside each
  // end.
  EXPECT_EQ(state.setAnimation(-1, "swing", true), nullptr);
  EXPECT_EQ(state.setAnimation(AnimationState::kMaxTracks, "swing", true), nullptr);
}

TEST(AnimationState, EventsAroundTheWrapComeInOrder) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  std::vector<std::string> seen;
  state.setEventListener([&](TrackEntry*, const eng::SkeletonEvent& e) { seen.push_back(e.stringValue); });
  state.setCompleteListener([&](TrackEntry*) { seen.push_back("complete"); });
  state.setStartListener([&](TrackEntry*) { seen.push_back("start"); });
  state.setAnimation(0, "blink", true);
  frame(state, sk, 0.0f);  // first apply: the key at 0 fires
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "left"}));
  seen.clear();
  // Moving from 0 to 0.6 passes the second key, and the key at 0 must not fire again.
  frame(state, sk, 0.6f);
  EXPECT_EQ(seen, (std::vector<std::string>{"right"}));
  seen.clear();
  frame(state, sk, 0.5f);  // 0.6 -> 1.1: nothing left before the end, then the wrap fires the key at 0
  EXPECT_EQ(seen, (std::vector<std::string>{"complete", "left"}));
  seen.clear();
  // Clip time goes from 0.1 to 0.4, where no key lies, so the "right" key must sit after 0.4.
  frame(state, sk, 0.3f);
  EXPECT_TRUE(seen.empty());
}

TEST(AnimationState, ListenerMayReplaceOrClearDuringDelivery) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  std::vector<std::string> seen;
  state.setEndListener([&](TrackEntry* e) { seen.push_back("end " + e->animationName()); });
  state.setInterruptListener([&](TrackEntry* e) { seen.push_back("interrupt " + e->animationName()); });
  state.setCompleteListener([&](TrackEntry* e) {
    seen.push_back("complete " + e->animationName());
    // Both branches change the tracks from inside a callback, while events are still being
    // delivered. Replacing the empty clip yields an interrupt and then an end; clearing the swing
    // yields an end alone. Each follows the completion that caused it.
    if (e->animationName() == "empty") state.setAnimation(0, "swing", false);
    else state.clearTracks();
  });
  state.setAnimation(0, "empty", false);
  frame(state, sk, 1.0f / 60);
  EXPECT_EQ(state.currentAnimationName(0), "swing");
  // Long enough for the one-second swing to complete and have its listener clear the track.
  run(state, sk, 1.5f);
  EXPECT_EQ(state.getCurrent(0), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"complete empty", "interrupt empty", "end empty", "complete swing",
                                            "end swing"}));
}

// The listener removes the very function that is running, so the state has to cope with that in
// the middle of a call. The counter is raised first because the captures may be gone after the
// reset. The loop ends two passes in 2.5 seconds, yet only the first is reported.
TEST(AnimationState, ListenerMayClearItself) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  int calls = 0;
  state.setCompleteListener([&](TrackEntry*) {
    ++calls;
    state.setCompleteListener(nullptr);
  });
  state.setAnimation(0, "swing", true);
  run(state, sk, 2.5f);
  EXPECT_EQ(calls, 1);
}

TEST(AnimationState, TimeScaleSlowsTheTrack) {
  auto data = chain();
  eng::Skeleton sk(data);
  AnimationState state(data);
  TrackEntry* e = state.setAnimation(0, "swing", false);
  e->timeScale = 0.5f;
  state.timeScale = 0.5f;
  // Both scales multiply: 2.0 x 0.5 x 0.5 = 0.5 seconds of clip time.
  frame(state, sk, 2.0f);
  EXPECT_NEAR(e->clipTime(), 0.5f, 1e-5);
}

}  // namespace
