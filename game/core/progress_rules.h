#pragma once
// What solving a level does to the stored progress, apart from the store.

#include <limits>
#include <string>

namespace core {

// The level after level. The top of int has none and stays where it is: a
// store edited or damaged to hold it must not wrap to a negative level.
constexpr int levelAfter(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }
// "level_max" after solving level: one above the best level solved.
constexpr int levelMaxAfterWin(int level, int levelMax) { return level >= levelMax ? levelAfter(level) : levelMax; }
// The last level of a page ends the page's run in the level-complete dialog.
constexpr bool isLastLevelOfPage(int level) { return level % 20 == 0; }

// The player's fewest moves for a level live under a key of their own
// beside the stars, so a store from before them reads as "none yet".
inline std::string fewestMovesKey(int level) { return "moves_" + std::to_string(level); }
inline constexpr int kNoFewestMoves = -1;
// The stored fewest after solving in `moves`: a board solved as it starts
// takes none, so 0 counts; anything below it is no record.
constexpr int fewestMovesAfterWin(int stored, int moves) { return stored >= 0 && stored <= moves ? stored : moves; }

// The solver's fewest moves for a level, kept beside the player's at each
// solve: the level list marks the levels solved in that many without a
// search, and for a downloaded page without its page at hand.
inline std::string bestMovesKey(int level) { return "best_moves_" + std::to_string(level); }
// The player matched the solver: both known, and the same.
constexpr bool matchedBest(int fewest, int best) { return fewest >= 0 && best >= 0 && fewest == best; }

}  // namespace core
