#pragma once
// After "Save Data" the author is told how hard the saved layout is, so
// that no unsolvable level leaves the editor unnoticed.
#include <string>
#include <vector>

namespace editor {

// "Minimal moves: N", "No solution", or, when the search is cut short or the
// board cannot be read, a line saying so.
std::string minimalMovesText(int boardSize, const std::vector<int>& cellCodes);

}  // namespace editor
