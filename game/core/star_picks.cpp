/*
 * Draws tile codes to carry a level's stars and turns them into one flag per cell. pickStars makes
 * the list of codes, and then either placeStars matches it over the whole board in cell order or
 * placeStarsOnRoute matches it at random along a given route. The pick list can hold more than
 * kMaxStars codes, so each placing function keeps its own count.
 */
#include "core/star_picks.h"

#include <algorithm>

#include "core/tile_rules.h"

namespace core {
namespace {

// One draw without replacement.
int drawCandidate(std::vector<int>& candidates, std::mt19937& rng) {
  // Both ends of the range are included, hence the minus one. The list must not be empty, or the
  // range would run from 0 to -1.
  std::uniform_int_distribution<int> dist(0, static_cast<int>(candidates.size()) - 1);
  int k = dist(rng);
  int picked = candidates[k];
  candidates.erase(candidates.begin() + k);
  return picked;
}

bool sameTile(int picked, int code) { return picked == code || turnedStraightCode(picked) == code; }

}  // namespace

std::vector<int> starCandidates(const std::vector<int>& routeCodes) {
  if (routeCodes.empty()) return {};
  return std::vector<int>(routeCodes.begin() + 1, routeCodes.end());
}

// A turnable straight adds its other facing, because placeStars compares exact codes: {20, 24, 60}
// becomes {20, 24, 60, 62}.
std::vector<int> pickStars(std::vector<int> candidates, std::mt19937& rng) {
  std::vector<int> picks;
  for (int t = 0; t < kMaxStars && !candidates.empty(); ++t) picks.push_back(drawCandidate(candidates, rng));
  for (size_t i = 0; i < static_cast<size_t>(kMaxStars) && i < picks.size(); ++i) {
    if (const int turned = turnedStraightCode(picks[i]); turned != picks[i]) {
      picks.push_back(turned);
    } else {
      for (size_t j = i + 1; j < picks.size();) {
        // The replacement goes on the end and the duplicate is erased, so j already points at the
        // next pick and must not advance. With 26 left to draw, {20, 20, 24} becomes {20, 24, 26}.
        // Each redraw uses up a candidate, so the loop ends.
        if (picks[j] == picks[i] && !candidates.empty()) {
          picks.push_back(drawCandidate(candidates, rng));
          picks.erase(picks.begin() + j);
        } else {
          ++j;
        }
      }
    }
  }
  return picks;
}

std::vector<bool> placeStars(const std::vector<int>& codes, std::vector<int> picks) {
  std::vector<bool> stars(codes.size(), false);
  int given = 0;
  for (size_t i = 0; i < codes.size() && given < kMaxStars; ++i) {
    if (codes[i] == 0) continue;
    auto it = std::find(picks.begin(), picks.end(), codes[i]);
    if (it == picks.end()) continue;
    picks.erase(it);
    stars[i] = true;
    ++given;
  }
  return stars;
}

std::vector<bool> placeStarsOnRoute(const std::vector<int>& codes, const std::vector<int>& routeTiles,
                                    const std::vector<int>& picks, std::mt19937& rng) {
  std::vector<bool> stars(codes.size(), false);
  std::vector<int> tiles;  // the route's tiles once each
  for (int cell : routeTiles) {
    if (cell < 0 || cell >= static_cast<int>(codes.size()) || codes[cell] == 0) continue;
    // A route may pass a tile twice; listing it once keeps its chance in the draw equal to the
    // others'.
    if (std::find(tiles.begin(), tiles.end(), cell) == tiles.end()) tiles.push_back(cell);
  }
  auto carried = [&](int pick) {
    return std::any_of(tiles.begin(), tiles.end(), [&](int cell) { return sameTile(pick, codes[cell]); });
  };
  int given = 0;
  // The picks the route carries go first, so that a stand-in never takes
  // the one tile a later pick fits.
  for (bool standIns : {false, true}) {
    for (int pick : picks) {
      if (given == kMaxStars) return stars;
      // The first pass skips picks the route lacks, the second skips those it carries. For route
      // codes {24, 26} and picks {30, 24}, 24 takes its own tile first and 30 then stands in on
      // 26.
      if (carried(pick) == standIns) continue;
      std::vector<int> fits;
      for (int cell : tiles)
        if (!stars[cell] && (standIns || sameTile(pick, codes[cell]))) fits.push_back(cell);
      if (fits.empty()) continue;
      stars[drawCandidate(fits, rng)] = true;
      ++given;
    }
  }
  return stars;
}

}  // namespace core
