#pragma once
// The Vietnamese texts, filled from their packed text file at start-up.
#include <string>

#include "res/res_default.h"

namespace Res_vn {

extern std::string R_String[ResDefault::kStringCount];

}  // namespace Res_vn
