#include "editor/level_file.h"

#include "core/record_text.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "res/string_util.h"

namespace editor {

std::optional<LevelFileBoard> readLevelFileBoard(const std::string& text, std::string* why) {
  if (why) why->clear();
  const std::vector<std::string> fields = StringUtil::split(text, ';');
  if (fields.size() < 4) return std::nullopt;
  const int n = core::atoiItem(fields[1]);
  const std::vector<std::string> items = StringUtil::split(StringUtil::replaceAll(fields[2], "\n", ""), ',');
  // Only a whole board of a size the editor makes can be shown and edited.
  if ((n != 4 && n != 5) || items.size() != static_cast<size_t>(n * n)) {
    if (why) *why = "size " + std::to_string(n) + " with " + std::to_string(items.size()) + " cells is not a board";
    return std::nullopt;
  }
  LevelFileBoard board;
  board.size = n;
  for (const std::string& item : items) board.cells.push_back(core::atoiItem(item));
  for (size_t i = 3; i < fields.size(); ++i) board.hint += (i > 3 ? ";" : "") + fields[i];
  // The file's closing quote and brace follow the last field.
  const size_t close = board.hint.rfind("\"}");
  if (close != std::string::npos && close + 2 == board.hint.size()) board.hint.erase(close);
  return board;
}

std::string levelFileText(int levelId, int boardSize, const std::vector<int>& cellCodes,
                          const std::string& hintText) {
  // The record holds only digits, ',' and ';', so nothing needs escaping.
  std::string text = "{\"id\":" + std::to_string(levelId) + ",";
  text += "\"data\":\"";
  text += ";" + std::to_string(boardSize) + ";";
  text += core::joinInts(cellCodes);
  text += ";" + hintText;
  text += "\"}";
  return text;
}

bool writeLevelFile(const std::string& path, const std::string& text) {
  if (!eng::Files::instance().writeText(path, text)) {
    eng::log("save data fail, path: %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace editor
