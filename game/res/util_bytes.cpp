// The byte-order readers of Util, apart from the rest so that the packed-file
// readers build without the engine's scene (fuzz programs, tools).
#include "res/util.h"

int Util::byteToShort(const unsigned char* p) { return (int(p[0]) << 8) | int(p[1]); }

std::int32_t Util::byteToInt(const unsigned char* p) {
  std::uint32_t u = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
                    std::uint32_t(p[3]);
  return static_cast<std::int32_t>(u);
}
