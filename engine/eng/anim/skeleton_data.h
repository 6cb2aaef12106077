#pragma once
// The loaded, immutable description of a skeleton: bones in their setup pose,
// slots, skins with their attachments, events and animation clips. Many
// Skeleton instances share one SkeletonData.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "eng/anim/animation.h"
#include "eng/base/geometry.h"

namespace eng {

class Atlas;

struct BoneData {
  std::string name;
  int parent = -1;  ///< index of an earlier bone, -1 for the root
  float length = 0;
  float x = 0, y = 0, rotation = 0;  ///< parent space; degrees counter-clockwise
  float scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  bool onlyTranslation = false;  ///< inherits the parent's position only
};

enum class SkeletonBlend { Normal, Additive, Multiply, Screen };

struct SlotData {
  std::string name;
  int bone = 0;
  Color4F color;
  std::string attachment;  ///< setup attachment key, "" for none
  SkeletonBlend blend = SkeletonBlend::Normal;
};

// A textured quad fixed to a bone. Corners and texture coordinates are in the
// order bottom-left, top-left, top-right, bottom-right of the image.
struct RegionAttachment {
  std::string path;  ///< atlas region name
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color4F color;
  Vec2 corners[4];  ///< bone space
  Vec2 uvs[4];
  int page = -1;  ///< atlas page, -1 when no atlas was given
};

struct Attachment {
  std::string name;
  bool drawable = false;  ///< only region attachments draw; meshes etc. are skipped
  RegionAttachment region;
};

struct Skin {
  std::string name;
  // One map per slot: attachment key -> attachment.
  std::vector<std::map<std::string, Attachment>> slots;
  const Attachment* find(int slot, const std::string& key) const;
};

struct SkeletonData {
  std::string version;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;
  std::vector<SkeletonEventData> events;
  std::vector<SkeletonClip> animations;
  int defaultSkin = -1;

  int findBone(const std::string& name) const;
  int findSlot(const std::string& name) const;
  int findSkin(const std::string& name) const;
  const SkeletonClip* findAnimation(const std::string& name) const;
};

}  // namespace eng
