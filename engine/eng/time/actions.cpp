/*
 * Computes node properties from a starting value and the progress t. Each startWithTarget() reads
 * the node's present value, so an action can be run again from another state; MoveTo, BezierTo,
 * ScaleTo and RotateTo turn their fixed end into a change at that point. Position actions also
 * follow outside movement between updates, while scale, rotation, opacity and colour ones
 * overwrite whatever was set meanwhile.
 */
#include "eng/time/actions.h"

#include <algorithm>
#include <cmath>

#include "eng/scene/node.h"

namespace eng {
namespace {
template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}

float bezierAt(float a, float b, float c, float d, float t) {
  float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

// Move-by adds the change since the last update, so moves by several actions
// at once add up instead of fighting.
MoveBy* MoveBy::create(float duration, Vec2 delta) {
  auto* m = new MoveBy(duration);
  m->delta_ = delta;
  return autoreleased(m);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  Vec2 current = target_->getPosition();
  // Shifts the origin by what others moved: from 0 with a delta of 10, t = 0.5 sets 5; if
  // something adds 2, start_ becomes 2 and t = 1 lands on 12.
  start_ += current - previous_;
  Vec2 next = start_ + delta_ * t;
  target_->setPosition(next);
  previous_ = next;
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
  auto* m = new MoveTo(duration);
  m->end_ = position;
  return autoreleased(m);
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Fixed once per start, so movement by others during the run displaces the final position from
  // end_.
  delta_ = end_ - target->getPosition();
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  auto* b = new BezierBy(duration);
  b->config_ = config;
  return autoreleased(b);
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
  if (!target_) return;
  // The curve begins at 0 because it is relative to start_.
  float x = bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
  float y = bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
  Vec2 current = target_->getPosition();
  start_ += current - previous_;
  Vec2 next = start_ + Vec2(x, y);
  target_->setPosition(next);
  previous_ = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  auto* b = new BezierTo(duration);
  b->absolute_ = config;
  return autoreleased(b);
}

void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  Vec2 p = target->getPosition();
  // absolute_ stays untouched, so a repeat started elsewhere still aims at the same point: from x
  // = 10, an end of 50 becomes 40.
  config_.controlPoint1 = absolute_.controlPoint1 - p;
  config_.controlPoint2 = absolute_.controlPoint2 - p;
  config_.endPosition = absolute_.endPosition - p;
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  auto* s = new ScaleTo(duration);
  s->endX_ = sx;
  s->endY_ = sy;
  return autoreleased(s);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(startX_ + deltaX_ * t);
  target_->setScaleY(startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  auto* s = new ScaleBy(duration);
  s->endX_ = sx;
  s->endY_ = sy;
  return autoreleased(s);
}

void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // Here endX_ is a factor: a scale of 2 and a factor of 1.5 give a change of 1. Each repeat
  // multiplies again, 2 to 3 to 4.5.
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* r = new RotateTo(duration);
  r->end_ = degrees;
  return autoreleased(r);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Turn the short way round, from the current angle taken modulo a full turn.
  start_ = std::fmod(target->getRotation(), 360.0f);
  delta_ = end_ - start_;
  // From 350 to 10 the difference of -340 becomes 20, crossing zero instead of turning back.
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* r = new RotateBy(duration);
  r->delta_ = degrees;
  return autoreleased(r);
}

// The angle is not reduced modulo 360, so 720 degrees makes two full turns.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* f = new FadeTo(duration);
  f->to_ = opacity;
  return autoreleased(f);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  float v = from_ + (static_cast<float>(to_) - from_) * t;
  // Rounds instead of truncating: halfway from 255 to 0 is 127.5, stored as 128.
  target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

// Starts from the current opacity, not from 0, so a node already at 255 shows no change.
FadeIn* FadeIn::create(float duration) {
  auto* f = new FadeIn(duration);
  f->to_ = 255;
  return autoreleased(f);
}

FadeOut* FadeOut::create(float duration) {
  auto* f = new FadeOut(duration);
  f->to_ = 0;
  return autoreleased(f);
}

TintTo* TintTo::create(float duration, Color3B color) {
  auto* a = new TintTo(duration);
  a->to_ = color;
  return autoreleased(a);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  auto mix = [t](uint8_t a, uint8_t b) {
    // With t in [0, 1] the result lies between the two channels and needs no clamp; 200 to 100 at
    // 0.25 is 175.
    return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
  };
  target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

}  // namespace eng
