#pragma once
// How the engine's geometry reads in a test's failure message and in the
// name of a parameterised case ("(540, 960)", "1080x1920"), instead of its
// bytes.
#include <ostream>

#include "eng/base/geometry.h"

namespace eng {
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
}  // namespace eng
