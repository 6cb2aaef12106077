/*
 * Expands the image and sound lists into path tables in list order; the text tables start out
 * empty.
 */
#include "res/res_default.h"

namespace ResDefault {

#define PEBBLEWAY_ASSET_PATH(name, index, path) path,
const char* const R_Img[kImageCount] = {PEBBLEWAY_IMAGES(PEBBLEWAY_ASSET_PATH)};
const char* const R_Sound[kSoundCount] = {PEBBLEWAY_SOUNDS(PEBBLEWAY_ASSET_PATH)};
#undef PEBBLEWAY_ASSET_PATH

std::string R_String[lang::kCount][kStringCount];

}  // namespace ResDefault
