#include "eng/anim/curve.h"

namespace eng {
namespace {

float bezierAxis(float s, float c1, float c2) {
  float t = 1 - s;
  return 3 * t * t * s * c1 + 3 * t * s * s * c2 + s * s * s;
}

}  // namespace

float Curve::apply(float p) const {
  if (p <= 0) return 0;
  if (p > 1) p = 1;
  switch (type) {
    case Type::Linear: return p;
    case Type::Stepped: return 0;
    case Type::Bezier: break;
  }
  // x(s) is monotonic when both control x values lie in [0,1], which the
  // reader enforces, so bisection finds the one s with x(s) = p.
  float lo = 0, hi = 1;
  for (int i = 0; i < 32; ++i) {
    float mid = (lo + hi) * 0.5f;
    if (bezierAxis(mid, cx1, cx2) < p) lo = mid;
    else hi = mid;
  }
  return bezierAxis((lo + hi) * 0.5f, cy1, cy2);
}

}  // namespace eng
