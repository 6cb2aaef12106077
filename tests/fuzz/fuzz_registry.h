#pragma once
// The fuzz bodies linked into an ordinary build, by target name.
#include <map>
#include <string>

#include "fuzz_target.h"

namespace fuzz {

std::map<std::string, Body>& bodies();

}  // namespace fuzz
