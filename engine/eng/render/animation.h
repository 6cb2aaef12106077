#pragma once
// Frame animation: a list of sprite frames shown one after another for a
// fixed time each, and the action that plays them on a sprite.
#include <string>
#include <vector>

#include "eng/base/ref_ptr.h"
#include "eng/render/sprite_frame.h"
#include "eng/time/action.h"

namespace eng {

class Animation : public Ref {
 public:
  static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1);
  static Animation* create() { return create({}, 0); }

  void addSpriteFrame(SpriteFrame* frame);
  // Adds the whole picture at `path`; a missing picture is logged and skipped.
  void addSpriteFrameWithFile(const std::string& path);
  void addSpriteFrameWithFile(const std::string& path, const Rect& rect);

  void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
  float getDelayPerUnit() const { return delay_; }
  void setLoops(unsigned loops) { loops_ = loops ? loops : 1; }
  unsigned getLoops() const { return loops_; }
  // When set, the sprite shows its frame from before the animation once it ends.
  void setRestoreOriginalFrame(bool on) { restore_ = on; }
  bool getRestoreOriginalFrame() const { return restore_; }

  size_t frameCount() const { return frames_.size(); }
  SpriteFrame* frameAt(size_t i) const { return i < frames_.size() ? frames_[i].get() : nullptr; }
  float getDuration() const { return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_); }

 private:
  Animation() = default;
  std::vector<RefPtr<SpriteFrame>> frames_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restore_ = false;
};

// Plays an animation on a sprite: frame k shows from k × delay on. A target
// that is not a sprite is left alone.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Animation* getAnimation() const { return animation_.get(); }

 private:
  explicit Animate(float duration) : ActionInterval(duration) {}
  RefPtr<Animation> animation_;
  RefPtr<SpriteFrame> original_;
  long shown_ = -1;
};

}  // namespace eng
