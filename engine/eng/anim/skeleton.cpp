/*
 * Keeps one skeleton's pose and derives world transforms from it. Bones and slots share their
 * indices with the arrays in SkeletonData and point into it, which data_ keeps alive. The usual
 * order is setToSetupPose(), then changes to the local values such as a clip's apply(), then
 * updateWorldTransform(); world values stay stale until that last step.
 */
#include "eng/anim/skeleton.h"

#include <cmath>

namespace eng {
namespace {

constexpr float kDeg = 3.14159265358979323846f / 180.0f;

}  // namespace

// (a, c) is where the bone's x axis points in the world. The result lies within -180..180.
float Bone::worldRotationX() const { return std::atan2(c, a) / kDeg; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    bones_[i].data = &data_->bones[i];
    bones_[i].parent = data_->bones[i].parent;
  }
  slots_.resize(data_->slots.size());
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
  // The draw order needs its size and skin_ its value before setToSetupPose(), which writes one
  // and looks attachments up through the other.
  drawOrder_.resize(slots_.size());
  skin_ = data_->defaultSkin;
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& b : bones_) {
    const BoneData& s = *b.data;
    b.x = s.x;
    b.y = s.y;
    b.rotation = s.rotation;
    b.scaleX = s.scaleX;
    b.scaleY = s.scaleY;
    b.shearX = s.shearX;
    b.shearY = s.shearY;
  }
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    slot.color = slot.data->color;
    // Resolved through the active skin, so a skin change shows up on slots at the next reset.
    slot.attachment = slot.data->attachment.empty() ? nullptr : findAttachment(static_cast<int>(i), slot.data->attachment);
    drawOrder_[i] = static_cast<int>(i);
  }
}

void Skeleton::updateWorldTransform() {
  // A single pass is enough only if each parent stands before its children, as a child reads its
  // parent's finished world values.
  for (Bone& bone : bones_) {
    float r = bone.rotation;
    // la and lc are the x axis, lb and ld the y axis. Rotation 90 with scale 2 by 1 gives an x
    // axis of (0, 2) and a y axis of (-1, 0).
    float la = std::cos((r + bone.shearX) * kDeg) * bone.scaleX;
    float lb = std::cos((r + 90 + bone.shearY) * kDeg) * bone.scaleY;
    float lc = std::sin((r + bone.shearX) * kDeg) * bone.scaleX;
    float ld = std::sin((r + 90 + bone.shearY) * kDeg) * bone.scaleY;
    // The skeleton's own placement and scale enter at the roots and reach children through the
    // parent's matrix.
    if (bone.parent < 0) {
      bone.a = la * scaleX;
      bone.b = lb * scaleX;
      bone.c = lc * scaleY;
      bone.d = ld * scaleY;
      bone.worldX = bone.x * scaleX + x;
      bone.worldY = bone.y * scaleY + y;
      continue;
    }
    const Bone& p = bones_[bone.parent];
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    // Such a bone moves with its parent but ignores the parent's rotation, scale and shear, so the
    // skeleton's scale has to be applied here directly.
    if (bone.data->onlyTranslation) {
      bone.a = la * scaleX;
      bone.b = lb * scaleX;
      bone.c = lc * scaleY;
      bone.d = ld * scaleY;
    } else {
      bone.a = p.a * la + p.b * lc;
      bone.b = p.a * lb + p.b * ld;
      bone.c = p.c * la + p.d * lc;
      bone.d = p.c * lb + p.d * ld;
    }
  }
}

const Attachment* Skeleton::findAttachment(int slot, const std::string& key) const {
  if (skin_ >= 0) {
    if (const Attachment* a = data_->skins[skin_].find(slot, key)) return a;
  }
  // Skipped when the active skin is the default one, which was already searched.
  if (data_->defaultSkin >= 0 && data_->defaultSkin != skin_) return data_->skins[data_->defaultSkin].find(slot, key);
  return nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
  int i = data_->findSkin(name);
  if (i < 0) return false;
  // Slots keep their current attachments; only later lookups use the new skin.
  skin_ = i;
  return true;
}

Bone* Skeleton::findBone(const std::string& name) {
  int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[i];
}

}  // namespace eng
