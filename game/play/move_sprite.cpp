/*
 * Moves the target through the segments one at a time: each tick advances the current one, reports
 * its middle once, and goes on to the next when its end is reached. The tick after the last
 * segment calls onDone and takes the runner off its parent. Nothing moves until startAni is
 * called.
 */
#include "play/move_sprite.h"

#include <cmath>

MoveSprite* MoveSprite::create(eng::Node* target, const std::vector<ModelMove*>& segments, CenterCallback onCenter,
                               DoneCallback onDone) {
  auto* m = new MoveSprite();
  m->init();
  m->target_ = target;
  // The segments come in autoreleased; the RefPtr keeps them alive for the whole run.
  for (ModelMove* s : segments) m->segments_.emplace_back(s);
  m->onCenter_ = std::move(onCenter);
  m->onDone_ = std::move(onDone);
  m->autorelease();
  return m;
}

void MoveSprite::startAni() {
  schedule([this](float dt) { step(dt); }, kInterval, "move");
}

void MoveSprite::step(float dt) {
  if (done_) return;
  if (index_ >= segments_.size()) {
    // Set before the callback, so a further step does nothing. An empty list ends here on the
    // first tick.
    done_ = true;
    unschedule("move");
    // The runner may be the last owner of itself once it leaves its parent.
    eng::RefPtr<MoveSprite> keep(this);
    if (onDone_) onDone_(this);
    removeFromParent();
    return;
  }
  ModelMove* s = segments_[index_].get();
  eng::Node* target = target_.get();
  finished_ = false;
  if (s->isArc == 0) {
    target->setPosition(target->getPosition() + s->velocity * dt);
    float travelled = target->getPosition().distance(s->startPoint);
    if (!s->centreReported && travelled > s->length / 2) {
      s->centreReported = true;
      if (onCenter_) onCenter_(static_cast<int>(index_));
    }
    // A line of 100 in 0.25 s moves 10 per 0.025 s tick. The tick that passes the end is snapped
    // back to endPoint, so the overshoot does not carry into the next segment.
    if (travelled > s->length || s->length <= 0) {
      target->setPosition(s->endPoint);
      finished_ = true;
    }
  } else {
    s->currentAngle += s->angularVelocity * dt;
    float sweep = std::fabs(s->endAngle - s->startAngle);
    // Absolute values measure clockwise arcs, such as 180 to 90 degrees, the same way as the
    // others.
    float done = std::fabs(s->currentAngle - s->startAngle);
    if (!s->centreReported && done >= sweep / 2) {
      s->centreReported = true;
      if (onCenter_) onCenter_(static_cast<int>(index_));
    }
    if (done >= sweep) {
      s->currentAngle = s->endAngle;
      finished_ = true;
    }
    // Placed after the clamp above, so the last step lands on the arc's exact end.
    target->setPosition(s->centre + eng::Vec2(std::cos(s->currentAngle), std::sin(s->currentAngle)) * s->radius);
  }
  if (finished_) ++index_;
}

void MoveSprite::onExit() {
  Node::onExit();
  segments_.clear();
}
