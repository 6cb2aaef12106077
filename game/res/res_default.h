#pragma once
// The fixed resource tables: image paths (also the texture-cache keys),
// extracted sound paths (relative to the writable directory), and the
// default-language texts, filled from the packed text file at start-up.
// The image and sound tables are made from res/asset_list.h.
#include <iterator>
#include <string>

#include "res/asset_list.h"

namespace ResDefault {

inline constexpr int kImageCount = int(std::size(asset_list::kImages));
inline constexpr int kSoundCount = int(std::size(asset_list::kSounds));
inline constexpr int kStringCount = 19;

extern const char* const R_Img[kImageCount];
extern const char* const R_Sound[kSoundCount];
extern std::string R_String[kStringCount];

}  // namespace ResDefault
