#pragma once
// What building a level decides before anything is drawn: the board of the
// record, the codes its stars are picked by (drawn on the shared random
// engine), and the hint the record carries. Which tiles take the stars needs
// the route a search finds, so the play screen settles that.
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "core/board.h"

namespace core {

struct LevelSetup {
  Board board;
  std::vector<int> starPicks;  // codes, as pickStars draws them
  std::vector<int> hintRoute;
  std::vector<int> hintShapes;
  float scale = 1.0f;
  float halfCell = 0;
};

// nullopt (nothing to build) for a record that is not playable.
std::optional<LevelSetup> setupLevel(std::string_view record, std::mt19937& rng);

}  // namespace core
