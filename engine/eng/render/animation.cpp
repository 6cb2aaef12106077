/*
 * Builds lists of sprite frames and plays them by turning an action's progress into a frame
 * number. Animate starts by noting the sprite's current frame if the animation wants it restored,
 * swaps frames in update() and puts the noted one back in stop().
 */
#include "eng/render/animation.h"

#include <algorithm>
#include <cmath>

#include "eng/base/log.h"
#include "eng/render/sprite.h"

namespace eng {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
  auto* a = new Animation();
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  a->setDelayPerUnit(delayPerFrame);
  a->setLoops(loops);
  a->autorelease();
  return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& path) {
  SpriteFrame* f = SpriteFrame::create(path);
  if (!f) {
    log("animation: frame %s skipped", path.c_str());
    return;
  }
  addSpriteFrame(f);
}

void Animation::addSpriteFrameWithFile(const std::string& path, const Rect& rect) {
  SpriteFrame* f = SpriteFrame::create(path, rect);
  if (!f) {
    log("animation: frame %s skipped", path.c_str());
    return;
  }
  addSpriteFrame(f);
}

Animate* Animate::create(Animation* animation) {
  if (!animation) {
    log("animate: no animation");
    return nullptr;
  }
  // The length is fixed here, while update() reads the frame count and loops afresh, so frames
  // added later squeeze into the same time.
  auto* a = new Animate(animation->getDuration());
  a->animation_ = animation;
  a->autorelease();
  return a;
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No frame has number -1, so the first update sets a frame even when it is frame 0.
  shown_ = -1;
  original_.reset();
  if (auto* s = dynamic_cast<Sprite*>(target)) {
    if (animation_->getRestoreOriginalFrame()) original_ = s->getSpriteFrame();
  }
}

void Animate::stop() {
  if (original_) {
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setSpriteFrame(original_.get());
  }
  original_.reset();
  ActionInterval::stop();
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  const size_t n = animation_->frameCount();
  if (!sprite || n == 0) return;
  const long total = static_cast<long>(n) * animation_->getLoops();
  // The small bias keeps a frame boundary that lands exactly on a frame
  // tick from rounding down to the frame before.
  long k = static_cast<long>(std::floor(static_cast<double>(t) * total + 1e-4));
  // At t = 1 the product is one past the end. With 4 frames and 2 loops total is 8, so 8 becomes
  // 7, and 7 % 4 shows frame 3, the last.
  k = std::clamp(k, 0L, total - 1);
  if (k == shown_) return;
  shown_ = k;
  sprite->setSpriteFrame(animation_->frameAt(static_cast<size_t>(k) % n));
}

}  // namespace eng
