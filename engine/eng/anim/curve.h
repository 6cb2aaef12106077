#pragma once
// The shape of one key-to-key segment of a timeline: linear, held, or a
// normalised cubic bezier from (0,0) to (1,1) (x = time fraction, y = value
// fraction).
namespace eng {

struct Curve {
  enum class Type { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

  static Curve linear() { return {}; }
  static Curve stepped() { return {Type::Stepped}; }
  static Curve bezier(float cx1, float cy1, float cx2, float cy2) { return {Type::Bezier, cx1, cy1, cx2, cy2}; }

  // Maps a time fraction p in [0,1] to a value fraction.
  float apply(float p) const;
};

}  // namespace eng
