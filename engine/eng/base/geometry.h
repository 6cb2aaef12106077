/*
 * Does the arithmetic on points, boxes and transforms by value: operations return a new value, and
 * only the += and -= of Vec2 change their object. Rect is built from a Vec2 and a Size and derives
 * its edges from them on each call. Affine composes, inverts and applies 2D maps, so a point can
 * be carried into another space and back. The only input tested is a zero determinant in the
 * inverse.
 */
#pragma once
// Plain value types of the design frame: points, sizes, rectangles, colours and
// 2D affine transforms. Units are design units (origin bottom-left, y up).
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact comparison of both floats with no tolerance, so values reached by different arithmetic
  // may differ.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  constexpr float minX() const { return origin.x; }
  constexpr float minY() const { return origin.y; }
  constexpr float maxX() const { return origin.x + size.width; }
  constexpr float maxY() const { return origin.y + size.height; }
  constexpr float midX() const { return origin.x + size.width / 2; }
  constexpr float midY() const { return origin.y + size.height / 2; }
  // All four edges count as inside: a 10 by 10 box at the origin contains (10, 10). A negative
  // width or height leaves min above max, so no point matches.
  constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Boxes that only share an edge or corner intersect, because the separation tests are strict.
  constexpr bool intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
};

// | a c tx |
// | b d ty |   maps (x, y) to (a x + c y + tx, b x + d y + ty)
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr Affine identity() { return {}; }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    // With a scale by 2 as this and a shift by (3, 0) as o, tx becomes 2 * 3 = 6, so (1, 0) lands
    // on x = 8, the same as shifting to 4 and then doubling.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverse() const {
    float det = a * d - b * c;
    // A map that flattens the plane cannot be undone; identity avoids the division by zero, so
    // callers get no failure signal.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    // For a = d = 2 and tx = 6 the determinant is 4, giving a = 0.5 and tx = -12 / 4 = -3, which
    // takes 8 back to 1.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }
};

constexpr float degToRad(float deg) { return deg * 3.14159265358979323846f / 180.0f; }
constexpr float radToDeg(float rad) { return rad * 180.0f / 3.14159265358979323846f; }

}  // namespace eng
