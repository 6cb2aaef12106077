// Skeleton JSON reader under libFuzzer: any input is refused cleanly or
// becomes a skeleton that every clip can pose, loop and finish.
#include <cstddef>
#include <cstdint>
#include <string>

#include "eng/anim/animation_state.h"
#include "eng/anim/atlas.h"
#include "eng/anim/skeleton.h"
#include "eng/anim/skeleton_json.h"
#include "eng/base/log.h"
#include "fuzz_target.h"

namespace {

// Regions named like the usual attachments, so inputs can get past the atlas lookup.
const char* kAtlas =
    "\npage.png\nsize: 64, 64\nfilter: Linear, Linear\n"
    "a\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 20, 20\n  offset: 2, 2\n  index: -1\n"
    "b\n  rotate: true\n  xy: 20, 0\n  size: 8, 16\n  orig: 8, 16\n  offset: 0, 0\n  index: -1\n";

}  // namespace

PEBBLEWAY_FUZZ_TARGET(skeleton_json) {
  static bool quiet = (eng::setLogQuiet(true), true);
  (void)quiet;
  static std::unique_ptr<eng::Atlas> atlas = eng::Atlas::parse(kAtlas, "fuzz.atlas", nullptr);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // With the atlas and without it: region lookups are one more way to fail.
  for (const eng::Atlas* a : {static_cast<const eng::Atlas*>(atlas.get()), static_cast<const eng::Atlas*>(nullptr)}) {
    auto skeleton = eng::SkeletonJson::parse(text, "fuzz.json", a, 1.0f, &error);
    if (!skeleton) continue;
    eng::Skeleton pose(skeleton);
    eng::AnimationState state(skeleton);
    state.setCompleteListener([&](eng::TrackEntry*) { state.clearTracks(); });
    for (const eng::SkeletonClip& clip : skeleton->animations) {
      for (bool loop : {false, true}) {
        state.setAnimation(0, clip.name, loop);
        for (float dt : {0.0f, 0.3f, 0.7f, 1.9f}) {
          state.update(dt);
          state.apply(pose);
          state.drainEvents();
          pose.updateWorldTransform();
        }
      }
    }
  }
}
