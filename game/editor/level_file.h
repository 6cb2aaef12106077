#pragma once
// The board editor's level file: one line, a JSON object whose "data" is the
// level record, so that a pack's files joined together make a level page.
//   {"id":<level>,"data":";<N>;<cells>;<hint>"}
#include <string>
#include <vector>

namespace editor {

// The hint text is "route cells;shapes;route codes" (three ';'-separated parts).
std::string levelFileText(int levelId, int boardSize, const std::vector<int>& cellCodes,
                          const std::string& hintText);

// Writes the file atomically (a temporary file renamed over the old one), so
// a failed write leaves the previous version in place. False when the file
// could not be written (logged).
bool writeLevelFile(const std::string& path, const std::string& text);

}  // namespace editor
