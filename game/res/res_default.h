#pragma once
// The fixed resource tables: image paths (also the texture-cache keys),
// extracted sound paths (relative to the writable directory), and the
// texts of every language, filled from the packed text files at start-up.
// The image and sound tables are made from res/asset_list.h.
#include <iterator>
#include <string>

#include "lang/languages.h"
#include "res/asset_list.h"

namespace ResDefault {

inline constexpr int kImageCount = int(std::size(asset_list::kImages));
inline constexpr int kSoundCount = int(std::size(asset_list::kSounds));
inline constexpr int kStringCount = 31;

extern const char* const R_Img[kImageCount];
extern const char* const R_Sound[kSoundCount];
// By language number (lang::kLanguages), then text index.
extern std::string R_String[lang::kCount][kStringCount];

}  // namespace ResDefault
