#include "editor/level_file.h"

#include "core/record_text.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace editor {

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
