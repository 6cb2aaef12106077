#include "difficulty.h"

#include <algorithm>

namespace levels {
namespace {

// The rising curve of generated pages: the fewest minimal moves grows by one
// every ten pages from the last committed page's 12 up to this ceiling, where
// a 5 x 5 page is still generated and proven within its time budget.
constexpr int kCeilingLo = 17;
constexpr int kPagesPerStep = 10;

// Tile types a generated page shows as decoys, one level each.
constexpr int kDecoyTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 31};

}  // namespace

DifficultyBand difficultyBand(int page, int id) {
  if (page == 0 && id == 1) return {1, 1, 1};  // the first level teaches one slide
  int lo;
  if (page <= 20)
    lo = 2 + (8 * page) / 20;
  else if (page <= kLastCommittedPage)
    lo = std::min(12, 10 + (page - 20) / 8);
  else
    lo = std::min(kCeilingLo, 12 + (page - kLastCommittedPage) / kPagesPerStep);
  const int hi = page == 0 ? 3 : lo + 2;
  const int target = std::min(hi, lo + (id - 1) % 3);
  DifficultyBand band{lo, hi, target};
  if (page > kLastCommittedPage) {
    // Fewer first moves lead on towards a solution and more lead astray:
    // at most four openings and one trap at first, at most two openings
    // and two traps from page 120 on.
    band.maxOpenings = page < 90 ? 4 : page < 120 ? 3 : 2;
    band.minTraps = page < 90 ? 1 : 2;
  }
  return band;
}

int boardSizeFor(int page, int id) {
  const int slot = (id - 1) % 10;  // ten-level pattern inside each page
  if (page < 5) return 4;
  if (page < 10) return slot < 3 ? 5 : 4;
  if (page < 15) return slot < 7 ? 5 : 4;
  return slot < 8 ? 5 : 4;
}

LevelRole levelRole(int page, int id) {
  LevelRole role;
  if (page <= kLastCommittedPage) return role;
  role.doubleCornerTwice = id % 10 == 4;
  role.needsTurn = id % 10 == 7;
  constexpr int kinds = static_cast<int>(sizeof kDecoyTypes / sizeof kDecoyTypes[0]);
  role.decoyType = kDecoyTypes[(id - 1) % kinds];
  return role;
}

}  // namespace levels
