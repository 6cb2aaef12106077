#pragma once
// Is the hint of a record (fields 3 to 5) a real route of its solved layout?
#include <string>

#include "core/level_record.h"

namespace levels {

// Lays the codes of field 5 on the cells of field 3 and walks from the start:
// the walk must pass exactly those cells and enter the finish through its
// opening, field 4 must be the shapes of that walk, and the fixed route tiles
// must stand where the scrambled board has them. False with why otherwise.
bool checkHint(const core::LevelRecord& record, std::string& why);

}  // namespace levels
