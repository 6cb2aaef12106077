/*
 * Looks up bones, slots, skins, clips and attachments of a loaded skeleton. A miss gives -1 or
 * null instead of an error; the JSON reader relies on that both to report unknown names and to
 * detect duplicates.
 */
#include "eng/anim/skeleton_data.h"

namespace eng {

const Attachment* Skin::find(int slot, const std::string& key) const {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
  auto it = slots[slot].find(key);
  // The pointer leads into the skin's own map, so it lasts as long as that entry.
  return it == slots[slot].end() ? nullptr : &it->second;
}

int SkeletonData::findBone(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSkin(const std::string& name) const {
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i].name == name) return static_cast<int>(i);
  return -1;
}

const SkeletonClip* SkeletonData::findAnimation(const std::string& name) const {
  for (const SkeletonClip& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace eng
