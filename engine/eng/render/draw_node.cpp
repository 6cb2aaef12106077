/*
 * Turns lines, rectangles, dots and polygons into one list of coloured triangles and hands it to
 * the renderer. The shape calls append to vertices_ and indices_, mostly through addQuad and
 * drawSegment, and shapes stay until clear. Indices count from the start of vertices_, so both
 * lists must grow and be emptied together. draw moves a copy into world space, so the stored
 * shapes survive from frame to frame.
 */
#include "eng/render/draw_node.h"

#include <algorithm>
#include <cmath>

namespace eng {

Color4B toColor4B(Color4F c) {
  // Clamped before scaling, so values outside 0 to 1 can not wrap around in the byte; 0.5 gives
  // 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

DrawNode* DrawNode::create(float lineWidth) {
  DrawNode* n = makeAutoreleased<DrawNode>();
  if (n) n->setLineWidth(lineWidth);
  return n;
}

int DrawNode::addVertex(Vec2 p, Color4B c) {
  vertices_.push_back({p, c});
  return static_cast<int>(vertices_.size()) - 1;
}

// The corners must run around the outline, because the two triangles share the diagonal from a to
// c.
void DrawNode::addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color) {
  int i = addVertex(a, color);
  addVertex(b, color);
  addVertex(c, color);
  addVertex(d, color);
  const int q[6] = {i, i + 1, i + 2, i, i + 2, i + 3};
  indices_.insert(indices_.end(), q, q + 6);
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 d, Color4F color) {
  addQuad({o.x, o.y}, {d.x, o.y}, {d.x, d.y}, {o.x, d.y}, toColor4B(color));
}

void DrawNode::drawRect(Vec2 o, Vec2 d, Color4F color) {
  drawLine({o.x, o.y}, {d.x, o.y}, color);
  drawLine({d.x, o.y}, {d.x, d.y}, color);
  drawLine({d.x, d.y}, {o.x, d.y}, color);
  drawLine({o.x, d.y}, {o.x, o.y}, color);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4F color) { drawSegment(from, to, lineWidth_ / 2, color); }

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
  Vec2 dir = to - from;
  float len = dir.length();
  if (len <= 0 || radius <= 0) return;
  // Extend by the radius at both ends so outlines close their corners.
  Vec2 u = dir / len;
  // Perpendicular to the line and radius long. From (0,0) to (10,0) with radius 1 the quad spans
  // (-1,-1) to (11,1).
  Vec2 n(-u.y * radius, u.x * radius);
  Vec2 a = from - u * radius, b = to + u * radius;
  addQuad(a - n, b - n, b + n, a + n, toColor4B(color));
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
  if (radius <= 0) return;
  Color4B c = toColor4B(color);
  // One segment per unit of radius: a radius of 5 gets 12, 30 gets 30 and 100 gets 48.
  const int segments = std::clamp(static_cast<int>(radius), 12, 48);
  int mid = addVertex(centre, c);
  int first = -1;
  for (int i = 0; i < segments; ++i) {
    float a = 2 * 3.14159265f * i / segments;
    int v = addVertex(centre + Vec2(std::cos(a), std::sin(a)) * radius, c);
    if (first < 0) first = v;
    // The last triangle returns to the first rim vertex and closes the circle.
    int next = i + 1 < segments ? v + 1 : first;
    indices_.insert(indices_.end(), {mid, v, next});
  }
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border) {
  if (points.size() < 3) return;
  Color4B c = toColor4B(fill);
  if (c.a > 0) {
    int first = addVertex(points[0], c);
    for (size_t i = 1; i < points.size(); ++i) addVertex(points[i], c);
    // A fan from the first point, so 5 points give 3 triangles; it suits convex outlines.
    for (size_t i = 1; i + 1 < points.size(); ++i)
      indices_.insert(indices_.end(), {first, first + static_cast<int>(i), first + static_cast<int>(i) + 1});
  }
  if (borderWidth > 0) {
    for (size_t i = 0; i < points.size(); ++i)
      drawSegment(points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
  }
}

void DrawNode::clear() {
  vertices_.clear();
  indices_.clear();
}

void DrawNode::draw(Renderer* renderer, const Affine& world) {
  if (!renderer || indices_.empty() || displayedOpacity_ == 0) return;
  const Color3B tint = displayedColor_;
  const unsigned alpha = displayedOpacity_;
  scratch_.resize(vertices_.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    const LocalVertex& v = vertices_[i];
    scratch_[i].position = world.apply(v.p);
    // Scales each channel by the node's colour: 200 under a tint of 128 becomes 100.
    scratch_[i].color = {static_cast<uint8_t>(v.c.r * tint.r / 255), static_cast<uint8_t>(v.c.g * tint.g / 255),
                         static_cast<uint8_t>(v.c.b * tint.b / 255), static_cast<uint8_t>(v.c.a * alpha / 255)};
    scratch_[i].uv = {0, 0};
  }
  renderer->drawTriangles(nullptr, scratch_.data(), scratch_.size(), indices_.data(), indices_.size());
}

}  // namespace eng
