#pragma once
// The board editor's level file: one line, a JSON object whose "data" is the
// level record, so that a pack's files joined together make a level page.
//   {"id":<level>,"data":";<N>;<cells>;<hint>"}
#include <optional>
#include <string>
#include <vector>

namespace editor {

// The board the editor reads back from a level file's text: split on ';',
// the size in the second field, the cells (',' between) in the third.
struct LevelFileBoard {
  int size = 0;
  std::vector<int> cells;
  // The fields after the cells ("route cells;shapes;route codes"), as the
  // editor writes them back.
  std::string hint;
};
// Nothing when the text has fewer than four fields or no whole board of a
// size the editor makes; *why then says which (empty for too few fields).
std::optional<LevelFileBoard> readLevelFileBoard(const std::string& text, std::string* why = nullptr);

// The hint text is "route cells;shapes;route codes" (three ';'-separated parts).
std::string levelFileText(int levelId, int boardSize, const std::vector<int>& cellCodes,
                          const std::string& hintText);

// Writes the file atomically (a temporary file renamed over the old one), so
// a failed write leaves the previous version in place. False when the file
// could not be written (logged).
bool writeLevelFile(const std::string& path, const std::string& text);

}  // namespace editor
