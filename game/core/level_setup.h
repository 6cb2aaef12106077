#pragma once
// What building a level decides before anything is drawn: the board of the
// record, which tiles carry the stars (drawn on the shared random engine),
// and the hint the record carries. The play screen turns this into tiles.
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "core/board.h"

namespace core {

struct LevelSetup {
  Board board;
  std::vector<bool> stars;  // one flag per cell
  std::vector<int> hintRoute;
  std::vector<int> hintShapes;
  float scale = 1.0f;
  float halfCell = 0;
};

// nullopt (nothing to build) for a record that is not playable.
std::optional<LevelSetup> setupLevel(std::string_view record, std::mt19937& rng);

}  // namespace core
