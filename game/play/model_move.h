#pragma once
// One segment of the ball's path: a straight run or a quarter circle, with
// its timing, advanced by the path runner.
#include "eng/base/geometry.h"
#include "eng/base/ref.h"

class ModelMove : public eng::Ref {
 public:
  static ModelMove* create();

  void convertInfoMoveLine(eng::Vec2 start, eng::Vec2 end, float duration);
  // Angles in degrees counter-clockwise from the positive x axis.
  void convertInfoMoveBezier(float startDeg, float endDeg, float centreX, float centreY, float radius, float duration);

  int isArc = 0;
  float duration = 0;
  eng::Vec2 startPoint, endPoint;
  float length = 0;
  eng::Vec2 velocity;
  float startAngle = 0, endAngle = 0;
  float radius = 0;
  float currentAngle = 0;
  float angularVelocity = 0;
  eng::Vec2 centre;
  bool centreReported = false;

 private:
  ModelMove() = default;
};
