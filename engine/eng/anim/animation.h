#pragma once
// An animation clip: keyed timelines that overwrite parts of a skeleton's
// pose, and the events it fires. Sampling is stateless: apply() writes the
// pose at one clip time onto a skeleton already reset to its setup pose.
#include <optional>
#include <string>
#include <vector>

#include "eng/anim/curve.h"
#include "eng/base/geometry.h"

namespace eng {

class Skeleton;

struct SkeletonEventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue, audio;
  float volume = 1, balance = 0;
};

// One fired event: the definition's values with the key's overrides.
struct SkeletonEvent {
  int data = 0;  ///< index into SkeletonData::events
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  float volume = 1, balance = 0;
};

struct BoneTimeline {
  enum class Property { Rotate, Translate, Scale, Shear };
  Property property = Property::Rotate;
  int bone = 0;
  std::vector<float> times;
  std::vector<Vec2> values;  ///< rotate keeps its angle in x
  std::vector<Curve> curves;
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::optional<std::string>> names;  ///< nullopt hides the slot
};

struct ColorTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<Color4F> colors;
  std::vector<Curve> curves;
};

struct DrawOrderTimeline {
  std::vector<float> times;
  std::vector<std::vector<int>> orders;  ///< setup slot indices in drawing order; empty = setup order
};

struct EventTimeline {
  std::vector<float> times;
  std::vector<SkeletonEvent> events;
};

class SkeletonClip {
 public:
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> bones;
  std::vector<AttachmentTimeline> attachments;
  std::vector<ColorTimeline> colors;
  std::optional<DrawOrderTimeline> drawOrder;
  std::optional<EventTimeline> events;

  // Writes every keyed property at clip time `time`; unkeyed ones stay as they are.
  void apply(Skeleton& skeleton, float time) const;
  // Appends the events keyed in (last, now]; last < 0 includes a key at 0.
  void collectEvents(float last, float now, std::vector<SkeletonEvent>& out) const;
};

}  // namespace eng
