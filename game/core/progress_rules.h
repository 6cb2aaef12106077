#pragma once
// What solving a level does to the stored progress, apart from the store.

#include <limits>

namespace core {

// The level after level. The top of int has none and stays where it is: a
// store edited or damaged to hold it must not wrap to a negative level.
constexpr int levelAfter(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }
// "level_max" after solving level: one above the best level solved.
constexpr int levelMaxAfterWin(int level, int levelMax) { return level >= levelMax ? levelAfter(level) : levelMax; }
// The last level of a page ends the page's run in the level-complete dialog.
constexpr bool isLastLevelOfPage(int level) { return level % 20 == 0; }

}  // namespace core
