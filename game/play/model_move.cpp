/*
 * Sets up a path segment as a line or an arc and derives its speed from its extent and duration.
 * One of the two converters must run before the segment is stepped; each also rearms the halfway
 * report.
 */
#include "play/model_move.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

ModelMove* ModelMove::create() {
  auto* m = new ModelMove();
  m->autorelease();
  return m;
}

void ModelMove::convertInfoMoveLine(eng::Vec2 start, eng::Vec2 end, float d) {
  isArc = 0;
  duration = d;
  startPoint = start;
  endPoint = end;
  length = start.distance(end);
  // A zero duration would divide by zero; such a segment simply jumps.
  velocity = d > 0 ? (end - start) / d : (end - start) * 1000.0f;
  centreReported = false;
}

void ModelMove::convertInfoMoveBezier(float startDeg, float endDeg, float cx, float cy, float r, float d) {
  isArc = 1;
  duration = d;
  startAngle = startDeg * kDegToRad;
  endAngle = endDeg * kDegToRad;
  currentAngle = startAngle;
  radius = r;
  centre = {cx, cy};
  // From 270 to 360 degrees in 0.3 s is about 5.24 radians a second. With no duration, the factor
  // 1000 covers the whole sweep in one step of 0.025 s.
  angularVelocity = d > 0 ? (endAngle - startAngle) / d : (endAngle - startAngle) * 1000.0f;
  centreReported = false;
}
