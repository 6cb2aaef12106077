#pragma once
// A solved board to scramble: a route from a start to a finish through
// straights, corners, double corners, one-way conveyors and turnable
// straights (some of them fixed), with blocks and decoy tiles off the route
// and at least one empty cell.
#include <optional>
#include <vector>

#include "core/board.h"
#include "difficulty.h"
#include "level_rng.h"

namespace levels {

struct LayoutParams {
  int n = 4;
  int minMiddles = 2;         // route cells between start and finish (passes)
  int maxMiddles = 6;
  int empties = 2;
  int fixedRoutePercent = 25;
  int turnablePercent = 15;   // of straights
  int conveyorPercent = 15;   // of straights
  int doubleCornerPercent = 12;  // of corners
  int revisitPercent = 35;    // taking a double corner a second time when the route can
  int fixedBlockPercent = 35;  // of the filled off-route cells
  int movableBlockPercent = 25;
  int fixedDecoyPercent = 20;  // of the decoys
  bool decoys = true;          // off-route track tiles (else blocks only)
  // When set, the first filled off-route cell holds a decoy of this type
  // and the second a block, so a page can be made to show every kind.
  int decoyType = -1;
};

// The first pages bring in the tile kinds one by one: conveyors from page 1,
// turnable straights from page 2, double corners from page 3. Generated
// pages also follow each level's role (see levelRole).
LayoutParams layoutParamsFor(int page, int id, int n, const DifficultyBand& band, LevelRng& rng);

struct SolvedLayout {
  core::Board board;
  std::vector<int> route;  // start, each pass's cell, finish
};

// nullopt when no route of the asked length was found in the step budget.
std::optional<SolvedLayout> buildSolvedLayout(const LayoutParams& params, LevelRng& rng);

}  // namespace levels
