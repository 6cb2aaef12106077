#pragma once
// The scene node that shows a skeleton: loads the skeleton JSON and its atlas
// (shared between nodes made from the same files), plays clips on tracks,
// and draws the region attachments with the node's transform, colour and
// opacity. Files that fail to load leave an empty node that draws nothing.
// Node::pause() stops the clips where they are; resume() continues them.
#include <memory>
#include <string>
#include <vector>

#include "eng/anim/animation_state.h"
#include "eng/anim/skeleton.h"
#include "eng/base/ref_ptr.h"
#include "eng/scene/node.h"

namespace eng {

class Atlas;
class Texture;
struct SkeletonAssets;

class SkeletonAnimation : public Node {
 public:
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale = 1.0f);
  bool init() override { return true; }
  bool init(const std::string& jsonFile, const std::string& atlasFile, float scale);
  ~SkeletonAnimation() override;

  // False when the files did not load: the node is empty.
  bool hasSkeleton() const { return skeleton_ != nullptr; }

  // Null (logged) when the clip does not exist or the node is empty.
  TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  TrackEntry* getCurrent(int track = 0) const;
  // "" when nothing plays on the track.
  std::string getCurrentAnimationName(int track = 0) const;
  void clearTrack(int track = 0);
  void clearTracks();

  void setStartListener(AnimationState::EntryListener l);
  void setEndListener(AnimationState::EntryListener l);
  void setCompleteListener(AnimationState::EntryListener l);
  void setEventListener(AnimationState::EventListener l);

  void setTimeScale(float scale);
  float getTimeScale() const;

  // Draws atlas page `page` from `texture` instead, whose pixel rectangle
  // `where` (top-left origin) holds a copy of that page: a page packed into
  // a bigger atlas then batches with everything else drawn from that atlas.
  // Refused (logged, false) unless the rectangle has the page's size and
  // lies inside the texture.
  bool setPageTexture(int page, Texture* texture, const Rect& where);

  Skeleton* getSkeleton() const { return skeleton_.get(); }
  AnimationState* getState() const { return state_.get(); }

  void update(float dt) override;
  void draw(Renderer* renderer, const Affine& world) override;
  const char* kind() const override { return "SkeletonAnimation"; }

 private:
  std::shared_ptr<const SkeletonAssets> assets_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  struct PagePlacement {
    RefPtr<Texture> texture;
    Vec2 scale{1, 1}, offset{0, 0};  // page uv -> texture uv
  };
  std::vector<PagePlacement> placed_;  // by page; empty texture: the page's own
};

}  // namespace eng
