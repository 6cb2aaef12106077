#include "editor/editor_files.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/record_text.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace editor {

namespace {

eng::Files& files() { return eng::Files::instance(); }

bool isRegularFile(const std::string& path) { return files().exists(path) && !files().isDirectory(path); }

}  // namespace

std::string mapRoot() { return files().writablePath() + "map"; }

std::string groupDir(const std::string& group) { return mapRoot() + "/" + group; }

std::string packDir(const std::string& group, const std::string& pack) { return groupDir(group) + "/" + pack; }

std::string levelPath(const std::string& group, const std::string& pack, int level) {
  char name[32];
  std::snprintf(name, sizeof name, "%d.txt", level);
  return packDir(group, pack) + "/" + name;
}

std::string digitsOf(const std::string& name) {
  std::string digits;
  for (char c : name)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}

std::vector<std::string> listPackNames(const std::string& group) {
  // Creation failures show up as an empty list; nothing else depends on them.
  if (!files().isDirectory(mapRoot())) files().createDirectories(mapRoot());
  const std::string dir = groupDir(group);
  if (!files().isDirectory(dir)) files().createDirectories(dir);
  std::vector<std::string> names;
  for (const std::string& entry : files().list(dir)) {
    if (!files().isDirectory(dir + "/" + entry)) continue;
    std::string digits = digitsOf(entry);
    if (!digits.empty()) names.push_back(digits);
  }
  return names;
}

std::vector<std::string> listLevelNames(const std::string& packDirectory) {
  std::vector<std::string> names;
  for (const std::string& entry : files().list(packDirectory)) {
    // Files writes through a hidden temporary next to the target; a save
    // killed before its rename leaves one behind, and its name has digits.
    if (entry.empty() || entry[0] == '.') continue;
    if (!isRegularFile(packDirectory + "/" + entry)) continue;
    std::string digits = digitsOf(entry);
    if (!digits.empty()) names.push_back(digits);
  }
  return names;
}

std::vector<int> exportOrder(const std::string& packDirectory) {
  std::vector<int> numbers;
  for (const std::string& name : listLevelNames(packDirectory)) numbers.push_back(core::atoiItem(name));
  // An exchange sort: every later smaller number is swapped into place i.
  for (size_t i = 0; i < numbers.size(); ++i)
    for (size_t j = i + 1; j < numbers.size(); ++j)
      if (numbers[j] < numbers[i]) std::swap(numbers[i], numbers[j]);
  return numbers;
}

std::string buildPackExport(const std::string& packDirectory) {
  std::vector<std::string> texts;
  for (int n : exportOrder(packDirectory)) {
    char name[32];
    std::snprintf(name, sizeof name, "/%d.txt", n);
    const std::string path = packDirectory + name;
    if (isRegularFile(path)) {
      texts.push_back(files().readText(path));
    } else {
      eng::log("pack export: level file %s is missing, exported as empty text", path.c_str());
      texts.emplace_back();
    }
  }
  return packExportText(texts);
}

std::string packExportText(const std::vector<std::string>& levelFileTexts) {
  std::string text;
  bool first = true;
  for (const std::string& file : levelFileTexts) {
    text += first ? "{\"list\":[\n" : ",\n";
    first = false;
    text += file;
  }
  return text + "\n]}";
}

std::string exportPath(const std::string& pack) { return files().writablePath() + "export/pack_" + pack + ".txt"; }

bool isWriteTemporaryName(const std::string& name) {
  static const std::string kMark = ".tmp-";
  constexpr size_t kRandom = 6;  // what mkstemp puts for XXXXXX
  if (name.size() < 1 + 1 + kMark.size() + kRandom || name[0] != '.') return false;
  const size_t mark = name.size() - kRandom - kMark.size();
  if (name.compare(mark, kMark.size(), kMark) != 0) return false;
  for (size_t i = mark + kMark.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

int removeStaleTemporaries(const std::string& dir, std::chrono::seconds olderThan) {
  // The file layer has no modification times; the age is asked here directly.
  namespace fs = std::filesystem;
  int removed = 0;
  const auto now = fs::file_time_type::clock::now();
  for (const std::string& entry : files().list(dir)) {
    if (!isWriteTemporaryName(entry)) continue;
    const std::string path = dir + "/" + entry;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
    const auto changed = fs::last_write_time(path, ec);
    if (ec || now - changed < olderThan) continue;
    if (files().remove(path)) {
      eng::log("editor: removed %s, left by a write that never finished", path.c_str());
      ++removed;
    }
  }
  return removed;
}

void removeEditorLeftovers(const std::string& group) {
  const std::string exportDir = files().writablePath() + "export";
  if (files().isDirectory(exportDir)) removeStaleTemporaries(exportDir);
  const std::string dir = groupDir(group);
  if (!files().isDirectory(dir)) return;
  for (const std::string& entry : files().list(dir))
    if (files().isDirectory(dir + "/" + entry)) removeStaleTemporaries(dir + "/" + entry);
}

bool writePackExport(const std::string& pack, const std::string& text) {
  const std::string dir = files().writablePath() + "export";
  if (!files().isDirectory(dir) && !files().createDirectories(dir)) {
    eng::log("pack export: can not create %s", dir.c_str());
    return false;
  }
  const std::string path = exportPath(pack);
  if (!files().writeText(path, text)) {
    eng::log("pack export: can not write %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace editor
