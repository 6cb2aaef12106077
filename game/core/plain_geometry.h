#pragma once
// Engine-free stand-ins for a point and a rectangle, so the rule tables can
// hand positions and picture rectangles to whatever draws them.

namespace core {

struct PointF {
  float x = 0;
  float y = 0;
  constexpr bool operator==(const PointF&) const = default;
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  constexpr bool operator==(const RectF&) const = default;
};

}  // namespace core
