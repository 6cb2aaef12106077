#pragma once
// Byte-order readers for the packed data files, the wall clock, and the
// rescaler that undoes uneven stretching of the design frame.
#include <cstdint>

namespace eng {
class Node;
}

class Util {
 public:
  // Big-endian, both bytes unsigned: 0 to 65535.
  static int byteToShort(const unsigned char* p);
  // Big-endian signed 32-bit.
  static std::int32_t byteToInt(const unsigned char* p);
  // Milliseconds since the Unix epoch.
  static std::int64_t systemCurrentMilisecond();
  // Shrinks the node along the more stretched axis so that it keeps its
  // proportions on screens whose aspect differs from the design frame.
  static void reScaleSprite(eng::Node* node);
  // The same with the view's scale factors given.
  static void reScaleSprite(eng::Node* node, float scaleX, float scaleY);
};
