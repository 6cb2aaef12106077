/*
 * Samples keyed timelines at one clip time and writes the result into a skeleton's bones, slots
 * and draw order. For each timeline, keyAt() picks the key in force, and fraction() shapes the
 * blend towards the next key where values interpolate. Bone values are combined with the setup
 * pose, while attachments, colours and draw order replace what is there. Events take a separate
 * path through collectEvents(), which works on a time range instead of a single time.
 */
#include "eng/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "eng/anim/skeleton.h"

namespace eng {
namespace {

// Index of the last key with time <= t, or -1 before the first key.
int keyAt(const std::vector<float>& times, float t) {
  // Needs ascending times. With keys at 0, 0.5 and 1, t = 0.5 gives index 1 and t = 0.7 also gives
  // 1.
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return static_cast<int>(it - times.begin()) - 1;
}

// Shaped fraction of the way from key i to key i+1 at time t.
float fraction(const std::vector<float>& times, const std::vector<Curve>& curves, int i, float t) {
  // Callers make sure that key i+1 exists.
  float span = times[i + 1] - times[i];
  float p = span > 0 ? (t - times[i]) / span : 1.0f;
  p = std::clamp(p, 0.0f, 1.0f);
  return curves[i].apply(p);
}

}  // namespace

void SkeletonClip::apply(Skeleton& skeleton, float time) const {
  std::vector<Bone>& bones = skeleton.bones();
  for (const BoneTimeline& tl : this->bones) {
    int i = keyAt(tl.times, time);
    if (i < 0) continue;  // before the first key the setup value stays
    Vec2 v = tl.values[i];
    int last = static_cast<int>(tl.times.size()) - 1;
    if (i < last) {
      float p = fraction(tl.times, tl.curves, i, time);
      Vec2 next = tl.values[i + 1];
      if (tl.property == BoneTimeline::Property::Rotate) {
        float d = next.x - v.x;
        // Brings d into -180..180: from 350 to 10, d goes from -340 to 20, so halfway the angle is
        // 360, not 180.
        d -= 360.0f * std::round(d / 360.0f);  // the short way round
        v.x += d * p;
      } else {
        v = v + (next - v) * p;
      }
    }
    Bone& bone = bones[tl.bone];
    const BoneData& setup = *bone.data;
    // Computed from the setup value, not the current one, so a later write to the same property
    // replaces an earlier one. Scale multiplies: setup 2 with key 1.5 gives 3.
    switch (tl.property) {
      case BoneTimeline::Property::Rotate: bone.rotation = setup.rotation + v.x; break;
      case BoneTimeline::Property::Translate: bone.x = setup.x + v.x; bone.y = setup.y + v.y; break;
      case BoneTimeline::Property::Scale: bone.scaleX = setup.scaleX * v.x; bone.scaleY = setup.scaleY * v.y; break;
      case BoneTimeline::Property::Shear: bone.shearX = setup.shearX + v.x; bone.shearY = setup.shearY + v.y; break;
    }
  }

  std::vector<Slot>& slots = skeleton.slots();
  for (const AttachmentTimeline& tl : attachments) {
    int i = keyAt(tl.times, time);
    if (i < 0) continue;
    const std::optional<std::string>& key = tl.names[i];
    // Attachments switch at the key without blending. The name is resolved through the skeleton's
    // skins on every call.
    slots[tl.slot].attachment = key ? skeleton.findAttachment(tl.slot, *key) : nullptr;
  }
  for (const ColorTimeline& tl : colors) {
    int i = keyAt(tl.times, time);
    if (i < 0) continue;
    Color4F c = tl.colors[i];
    if (i + 1 < static_cast<int>(tl.times.size())) {
      float p = fraction(tl.times, tl.curves, i, time);
      const Color4F& n = tl.colors[i + 1];
      c = {c.r + (n.r - c.r) * p, c.g + (n.g - c.g) * p, c.b + (n.b - c.b) * p, c.a + (n.a - c.a) * p};
    }
    slots[tl.slot].color = c;
  }
  if (drawOrder) {
    int i = keyAt(drawOrder->times, time);
    if (i >= 0) {
      const std::vector<int>& order = drawOrder->orders[i];
      std::vector<int>& out = skeleton.drawOrder();
      // An empty order restores slot order 0, 1, 2 and so on.
      if (order.empty()) {
        for (size_t s = 0; s < out.size(); ++s) out[s] = static_cast<int>(s);
      } else {
        out = order;
      }
    }
  }
}

void SkeletonClip::collectEvents(float last, float now, std::vector<SkeletonEvent>& out) const {
  if (!events) return;
  const std::vector<float>& times = events->times;
  for (size_t i = 0; i < times.size(); ++i) {
    // The half-open range lets back-to-back calls share a boundary: a key at 0.5 fires in (0.3,
    // 0.5] and not again in (0.5, 0.7].
    if (times[i] > last && times[i] <= now) out.push_back(events->events[i]);
  }
}

}  // namespace eng
