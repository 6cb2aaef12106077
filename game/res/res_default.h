#pragma once
// The fixed resource tables: image paths (also the texture-cache keys),
// extracted sound paths (relative to the writable directory), and the
// default-language texts, filled from the packed text file at start-up.
#include <string>

namespace ResDefault {

inline constexpr int kImageCount = 57;
inline constexpr int kSoundCount = 31;
inline constexpr int kStringCount = 13;

extern const char* const R_Img[kImageCount];
extern const char* const R_Sound[kSoundCount];
extern std::string R_String[kStringCount];

}  // namespace ResDefault
