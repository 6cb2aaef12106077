#pragma once
// What solving a level does to the stored progress, apart from the store.

namespace core {

// "level_max" after solving level: one above the best level solved.
constexpr int levelMaxAfterWin(int level, int levelMax) { return level >= levelMax ? level + 1 : levelMax; }
// The last level of a page ends the page's run in the level-complete dialog.
constexpr bool isLastLevelOfPage(int level) { return level % 20 == 0; }

}  // namespace core
