#pragma once
// Flat-colour shapes kept as triangles in the node's own space: solid and
// outlined rectangles, lines with the node's line width, thick segments,
// dots and convex polygons. The node's displayed colour and opacity
// multiply every shape's colour.
#include <vector>

#include "eng/render/renderer.h"
#include "eng/scene/node.h"

namespace eng {

class DrawNode : public Node {
 public:
  static DrawNode* create(float lineWidth = 1);
  const char* kind() const override { return "DrawNode"; }

  void setLineWidth(float w) { lineWidth_ = w > 0 ? w : 1; }
  float getLineWidth() const { return lineWidth_; }

  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  void drawRect(Vec2 origin, Vec2 destination, Color4F color);  // outline, line width
  void drawLine(Vec2 from, Vec2 to, Color4F color);             // line width
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  void drawDot(Vec2 centre, float radius, Color4F color);
  // Convex polygon; a border of `borderWidth` is drawn when above zero.
  void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border);
  void clear();
  bool isEmpty() const { return indices_.empty(); }
  size_t triangleCount() const { return indices_.size() / 3; }

  void draw(Renderer* renderer, const Affine& world) override;

 public:
  DrawNode() = default;

 private:
  struct LocalVertex {
    Vec2 p;
    Color4B c;
  };
  int addVertex(Vec2 p, Color4B c);
  void addQuad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color4B color);

  float lineWidth_ = 1;
  std::vector<LocalVertex> vertices_;
  std::vector<int> indices_;
  std::vector<Vertex> scratch_;
};

Color4B toColor4B(Color4F c);

}  // namespace eng
