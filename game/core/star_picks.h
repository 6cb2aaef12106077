#pragma once
// Where the (at most three) stars of a level go. The candidates are the route
// codes of the solved layout after the start's; three of them are drawn with
// the shared random engine, duplicates are redrawn while candidates remain,
// and a turnable straight may take its star whichever way it faces.
#include <random>
#include <vector>

namespace core {

inline constexpr int kMaxStars = 3;

// Field 5 without its first item (the start cell's code).
std::vector<int> starCandidates(const std::vector<int>& routeCodes);
// The picks, drawn from candidates by uniform integers over closed ranges.
std::vector<int> pickStars(std::vector<int> candidates, std::mt19937& rng);
// One flag per cell: the first cells in row-major order whose code matches a
// pick, one pick each, three at most. Empty cells never take a star.
std::vector<bool> placeStars(const std::vector<int>& codes, std::vector<int> picks);
// One flag per cell, for stars that a finished route can collect: each pick
// goes on a tile drawn among routeTiles (cells the tiles start in) that has
// the picked code, a turnable straight whichever way it faces, and carries
// no star yet. The route found may not be the record's: a pick of a code that
// no route tile carries goes on any route tile still without a star. A pick
// whose code the route carries, but only on starred tiles, places nothing,
// as a duplicate pick does on the record's own tiles. Three at most.
std::vector<bool> placeStarsOnRoute(const std::vector<int>& codes, const std::vector<int>& routeTiles,
                                    const std::vector<int>& picks, std::mt19937& rng);

}  // namespace core
