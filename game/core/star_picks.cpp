#include "core/star_picks.h"

#include <algorithm>

namespace core {
namespace {

constexpr int kTurnHCode = 60;
constexpr int kTurnVCode = 62;

// One draw without replacement.
int drawCandidate(std::vector<int>& candidates, std::mt19937& rng) {
  std::uniform_int_distribution<int> dist(0, static_cast<int>(candidates.size()) - 1);
  int k = dist(rng);
  int picked = candidates[k];
  candidates.erase(candidates.begin() + k);
  return picked;
}

}  // namespace

std::vector<int> starCandidates(const std::vector<int>& routeCodes) {
  if (routeCodes.empty()) return {};
  return std::vector<int>(routeCodes.begin() + 1, routeCodes.end());
}

std::vector<int> pickStars(std::vector<int> candidates, std::mt19937& rng) {
  std::vector<int> picks;
  for (int t = 0; t < kMaxStars && !candidates.empty(); ++t) picks.push_back(drawCandidate(candidates, rng));
  for (size_t i = 0; i < static_cast<size_t>(kMaxStars) && i < picks.size(); ++i) {
    if (picks[i] == kTurnHCode) {
      picks.push_back(kTurnVCode);
    } else if (picks[i] == kTurnVCode) {
      picks.push_back(kTurnHCode);
    } else {
      for (size_t j = i + 1; j < picks.size();) {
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

}  // namespace core
