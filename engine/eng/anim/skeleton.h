#pragma once
// One posed instance of a SkeletonData: the bones' current local values and
// world transforms, the slots' colours and attachments, and the draw order.
#include <memory>
#include <string>
#include <vector>

#include "eng/anim/skeleton_data.h"

namespace eng {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // World transform: world point = (a·lx + b·ly + worldX, c·lx + d·ly + worldY).
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  Vec2 localToWorld(Vec2 p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }
  // Direction of the bone's x axis in the world, degrees counter-clockwise.
  float worldRotationX() const;
};

struct Slot {
  const SlotData* data = nullptr;
  Color4F color;
  const Attachment* attachment = nullptr;
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  // Setup slot indices, back to front.
  std::vector<int>& drawOrder() { return drawOrder_; }
  const std::vector<int>& drawOrder() const { return drawOrder_; }

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  void updateWorldTransform();

  // Looks the key up in the active skin, then in the default skin.
  const Attachment* findAttachment(int slot, const std::string& key) const;
  // False (and the skin unchanged) when no skin has that name.
  bool setSkin(const std::string& name);
  Bone* findBone(const std::string& name);

  // Placement of the root; the scene node normally carries it instead.
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  Color4F color;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  std::vector<int> drawOrder_;
  int skin_ = -1;
};

}  // namespace eng
