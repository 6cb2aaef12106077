/*
 * Holds the storage for the texts that Res loads and serves when language is 1.
 */
#include "res/res_vn.h"

namespace Res_vn {

std::string R_String[ResDefault::kStringCount];

}  // namespace Res_vn
