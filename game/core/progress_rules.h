#pragma once
// What solving a level does to the stored progress, apart from the store.

#include <limits>

namespace core {

// "level_max" after solving level: one above the best level solved. A stored
// value at the top of int (edited or damaged store) stays there rather than
// wrapping to a negative level.
constexpr int levelMaxAfterWin(int level, int levelMax) {
  if (level < levelMax) return levelMax;
  return level < std::numeric_limits<int>::max() ? level + 1 : level;
}
// The last level of a page ends the page's run in the level-complete dialog.
constexpr bool isLastLevelOfPage(int level) { return level % 20 == 0; }

}  // namespace core
