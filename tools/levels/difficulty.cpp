#include "difficulty.h"

#include <algorithm>

namespace levels {

DifficultyBand difficultyBand(int page, int id) {
  if (page == 0 && id == 1) return {1, 1, 1};  // the first level teaches one slide
  int lo;
  if (page <= 20)
    lo = 2 + (8 * page) / 20;
  else
    lo = std::min(12, 10 + (page - 20) / 8);
  const int hi = page == 0 ? 3 : lo + 2;
  const int target = std::min(hi, lo + (id - 1) % 3);
  return {lo, hi, target};
}

int boardSizeFor(int page, int id) {
  const int slot = (id - 1) % 10;  // ten-level pattern inside each page
  if (page < 5) return 4;
  if (page < 10) return slot < 3 ? 5 : 4;
  if (page < 15) return slot < 7 ? 5 : 4;
  return slot < 8 ? 5 : 4;
}

}  // namespace levels
