#pragma once
// A level turned or mirrored plays the same puzzle, so a page must not hold
// two levels that are one board seen from another side.
#include <string>
#include <vector>

#include "core/level_record.h"

namespace levels {

// The cells of an n x n board under one of the square's eight symmetries
// (0..3: quarter turns clockwise; 4..7: the same after a left-right mirror),
// every tile's sides turned with its cell. Codes that name no sides stay.
std::vector<int> transformCells(int n, const std::vector<int>& cells, int symmetry);

// The same for all eight symmetries of a board: the smallest of the eight
// identities (size and cells).
std::string symmetricIdentity(const core::LevelRecord& record);

}  // namespace levels
