#pragma once
// A small skeletal-animation model of our own characters: bones, slots,
// region attachments painted by the tool, and keyed clips. It writes the
// skeleton JSON and the texture atlas, and poses itself for the contact
// sheet with the same transform rules the game's runtime uses.
#include <cairo.h>

#include <string>
#include <vector>

#include "image_io.h"

namespace art {

struct BoneDef {
  std::string name, parent;  ///< parent empty only for the first bone
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotDef {
  std::string name, bone, attachment;  ///< attachment: setup key, may be empty
  bool additive = false;
};

/// A region attachment; its picture is painted at width x height pixels.
struct RegionDef {
  std::string slot, name;
  double x = 0, y = 0, rotation = 0, width = 0, height = 0;
  Surface picture;
};

enum class Ease { Linear, InOut, Stepped };

struct Key {
  double time = 0;
  double a = 0, b = 0;  ///< rotate: a = angle; translate, scale: a = x, b = y
  Ease ease = Ease::InOut;
};

struct BoneTimelines {
  std::string bone;
  std::vector<Key> rotate, translate, scale;
};

struct ColorKey {
  double time = 0;
  double r = 1, g = 1, b = 1, a = 1;
  Ease ease = Ease::Linear;
};

struct AttachmentKey {
  double time = 0;
  std::string name;  ///< empty: no attachment shown
};

struct SlotTimelines {
  std::string slot;
  std::vector<ColorKey> color;
  std::vector<AttachmentKey> attachment;
};

struct Clip {
  std::string name;
  std::vector<BoneTimelines> bones;
  std::vector<SlotTimelines> slots;
  double duration() const;
  BoneTimelines& bone(const std::string& name);
  SlotTimelines& slot(const std::string& name);
};

struct Skeleton {
  std::string name;  ///< file stem, e.g. "Human"
  std::vector<BoneDef> bones;
  std::vector<SlotDef> slots;
  std::vector<RegionDef> regions;
  std::vector<Clip> clips;

  int boneIndex(const std::string& name) const;
  int slotIndex(const std::string& name) const;
  const RegionDef* region(const std::string& slot, const std::string& name) const;
  const Clip* clip(const std::string& name) const;
};

/// World transform of a bone, y up: [a b; c d] and the position.
struct BoneWorld {
  double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;
};

struct Pose {
  std::vector<BoneWorld> bones;
  std::vector<double> slotAlpha;
  std::vector<std::string> slotAttachment;
};

/// The pose of the skeleton playing `clip` (or the setup pose) at time t.
Pose computePose(const Skeleton& skel, const Clip* clip, double t);

/// Draws a pose with the skeleton's origin at (ox, oy) on the canvas, y down, scaled.
void drawPose(cairo_t* cr, const Skeleton& skel, const Pose& pose, double ox, double oy, double scale);

/// Writes <base>.json, <base>.atlas and <base>.png (base without extension).
bool writeSkeleton(const Skeleton& skel, const std::string& base, std::string& error);
/// The atlas page picture that writeSkeleton saves, for a copy of it inside
/// another atlas.
Surface skeletonPage(const Skeleton& skel);

}  // namespace art
