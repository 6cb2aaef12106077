/*
 * Declares actions with two kinds of input: To forms hold an end value, By forms a change relative
 * to the value found at the start. What create() stores lasts across restarts, while starting
 * values are read anew in startWithTarget(). Constructors are not public, so objects come from
 * create(), and subclasses reuse the parent's update() with different values.
 */
#pragma once
// The interval actions that change a node's position, scale, rotation and opacity.
#include "eng/base/geometry.h"
#include "eng/time/action.h"

namespace eng {

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  explicit MoveBy(float d) : ActionInterval(d) {}
  // start_ is the origin the offset is added to and previous_ the position last written; update()
  // compares the node with it to find outside movement.
  Vec2 delta_, start_, previous_;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, Vec2 position);
  void startWithTarget(Node* target) override;

 private:
  explicit MoveTo(float d) : MoveBy(d) {}
  // Kept apart from delta_, which is recomputed on each start.
  Vec2 end_;
};

// BezierBy reads these as offsets from the starting position, BezierTo as positions in the space
// of getPosition().
struct BezierConfig {
  Vec2 controlPoint1, controlPoint2, endPosition;
};

class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  explicit BezierBy(float d) : ActionInterval(d) {}
  // In a BezierTo this holds offsets derived from absolute_ at each start.
  BezierConfig config_;
  Vec2 start_, previous_;
};

class BezierTo : public BezierBy {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;

 private:
  explicit BezierTo(float d) : BezierBy(d) {}
  BezierConfig absolute_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  explicit ScaleTo(float d) : ActionInterval(d) {}
  // ScaleTo reads endX_ and endY_ as final scales, ScaleBy as factors.
  float endX_ = 1, endY_ = 1, startX_ = 1, startY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
  static ScaleBy* create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;

 private:
  explicit ScaleBy(float d) : ScaleTo(d) {}
};

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  explicit RotateTo(float d) : ActionInterval(d) {}
  // start_ lies within one turn, and delta_ may differ from end_ - start_ by a full turn.
  float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  explicit RotateBy(float d) : ActionInterval(d) {}
  // delta_ comes from create() and survives restarts.
  float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  explicit FadeTo(float d) : ActionInterval(d) {}
  // from_ is read from the node at each start; FadeIn and FadeOut differ only in to_.
  uint8_t to_ = 255, from_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);

 private:
  explicit FadeIn(float d) : FadeTo(d) {}
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);

 private:
  explicit FadeOut(float d) : FadeTo(d) {}
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, Color3B color);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  explicit TintTo(float d) : ActionInterval(d) {}
  // Both ends are kept, since update() mixes each channel separately.
  Color3B to_, from_;
};

}  // namespace eng
