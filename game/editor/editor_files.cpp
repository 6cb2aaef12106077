/*
 * Finds the editor's packs and levels on disk, joins a pack into one export page and clears up
 * after interrupted writes. Listing reduces file names to their digits and sorts them by number.
 * The export relies on that order, walking the files beside the expected numbers 1, 2, 3 and so on
 * and collecting problems as it goes. A page is handed out only after it has been read back
 * without a problem, and writing it to disk is a separate step for the caller.
 */
#include "editor/editor_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/level_pages.h"
#include "core/level_record.h"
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
  // A 32-bit int takes at most 11 characters, so the name with ".txt" and its terminator fits well
  // within the buffer.
  std::snprintf(name, sizeof name, "%d.txt", level);
  return packDir(group, pack) + "/" + name;
}

std::string digitsOf(const std::string& name) {
  std::string digits;
  // The cast below matters for bytes outside ASCII: a plain char may be negative, and isdigit is
  // undefined for such values. "a12b3.txt" gives "123".
  for (char c : name)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits;
}

bool comesBeforeByNumber(const std::string& a, const std::string& b) {
  // Leading zeros are cut so that length can stand for magnitude: "007" becomes "7", and "0" or
  // "00" becomes empty, which sorts first.
  auto significant = [](const std::string& s) {
    const size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string() : s.substr(first);
  };
  // Compared as digit strings, so no name is too long to order.
  const std::string x = significant(a), y = significant(b);
  // Without leading zeros the shorter string is the smaller number, so "9" comes before "10"; at
  // equal length, text order is number order.
  if (x.size() != y.size()) return x.size() < y.size();
  if (x != y) return x < y;
  // Only equal numbers get here, such as "01" and "1"; comparing the full text keeps their order
  // fixed, "01" first.
  return a < b;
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
  std::stable_sort(names.begin(), names.end(), comesBeforeByNumber);
  return names;
}

std::vector<LevelFileName> listLevelFiles(const std::string& packDirectory) {
  std::vector<std::pair<std::string, std::string>> found;  // digits, name
  for (const std::string& entry : files().list(packDirectory)) {
    // Files writes through a hidden temporary next to the target; a save
    // killed before its rename leaves one behind, and its name has digits.
    if (entry.empty() || entry[0] == '.') continue;
    if (!isRegularFile(packDirectory + "/" + entry)) continue;
    std::string digits = digitsOf(entry);
    if (!digits.empty()) found.emplace_back(std::move(digits), entry);
  }
  // Sorting uses the digit text, and the conversion to int comes afterwards, so the order does not
  // depend on what an int can hold.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return comesBeforeByNumber(a.first, b.first); });
  std::vector<LevelFileName> levels;
  for (auto& [digits, name] : found) levels.push_back({core::atoiItem(digits), std::move(name)});
  return levels;
}

std::vector<std::string> listLevelNames(const std::string& packDirectory) {
  std::vector<std::string> names;
  for (const LevelFileName& f : listLevelFiles(packDirectory)) names.push_back(digitsOf(f.name));
  return names;
}

std::vector<int> exportOrder(const std::string& packDirectory) {
  std::vector<int> numbers;
  for (const LevelFileName& f : listLevelFiles(packDirectory)) numbers.push_back(f.number);
  return numbers;
}

namespace {

// What is wrong with one level file's text as the entry of level `number`;
// empty when nothing is.
std::string levelFileProblem(int number, const std::string& text) {
  // The checks run from coarse to fine, and the first failure is the one reported, so each later
  // check can rely on the earlier ones.
  const std::string at = "level " + std::to_string(number);
  if (text.empty()) return at + " is empty or cannot be read";
  std::vector<core::PageEntry> entries;
  std::string why;
  // A level file holds a bare entry, not a page. Wrapping it as a list of one lets the page reader
  // check it in the same form it will have after export.
  if (!core::readPageEntries("{\"list\":[" + text + "]}", entries, &why, true))
    return at + " is not a level file: " + why;
  // Two entries separated by a comma would also read as a valid list here, so the count has to be
  // checked before entries[0] is used.
  if (entries.size() != 1) return at + " is not a level file: it holds " + std::to_string(entries.size()) + " entries";
  if (entries[0].id != number) return at + " is marked as level " + std::to_string(entries[0].id);
  if (!core::parseLevelRecord(entries[0].data, &why, true)) return at + " is not a level: " + why;
  return {};
}

}  // namespace

PackExport buildPackExport(const std::string& packDirectory) {
  PackExport out;
  const std::vector<LevelFileName> levels = listLevelFiles(packDirectory);
  if (levels.empty()) {
    out.problems.push_back("the pack has no levels");
    return out;
  }
  // The list is sorted, so its last element has the highest number. Testing it against the limit
  // first also bounds the loop below: a stray 5000.txt gives one problem, not thousands of missing
  // levels.
  const int last = levels.back().number;
  if (last > kMaxLevelsPerPack) {
    out.problems.push_back("level " + std::to_string(last) + " is past the " + std::to_string(kMaxLevelsPerPack) +
                           " levels of a pack");
    return out;
  }
  std::vector<std::string> texts;
  size_t next = 0;
  for (int number = 1; number <= last; ++number) {
    // next stays put when a number is missing. With files 1, 2 and 4, number 3 finds 4 waiting, is
    // reported, and 4 is then matched on the following turn.
    if (next == levels.size() || levels[next].number != number) {
      out.problems.push_back("level " + std::to_string(number) + " is missing");
      continue;
    }
    const LevelFileName& file = levels[next++];
    // Names such as 2.txt and 02.txt give the same number. The message names the first two, and
    // the inner loop passes over further ones so that next stands at a new number again.
    if (next < levels.size() && levels[next].number == number) {
      out.problems.push_back("level " + std::to_string(number) + " has two files, " + file.name + " and " +
                             levels[next].name);
      while (next < levels.size() && levels[next].number == number) ++next;
      continue;
    }
    const std::string text = files().readText(packDirectory + "/" + file.name);
    if (std::string problem = levelFileProblem(number, text); !problem.empty()) {
      out.problems.push_back(std::move(problem));
      continue;
    }
    texts.push_back(text);
  }
  // The loop above goes on after a problem, so the author sees the trouble with every level in one
  // go; joining starts only when there was none.
  if (!out.ok()) return out;
  std::string page = packExportText(texts);
  // Files that pass one by one must also hold together as a page, so the joined text is checked
  // again, and out.text is set only when that finds nothing.
  out.problems = pageProblems(page, last);
  if (out.ok()) out.text = std::move(page);
  return out;
}

std::string packExportText(const std::vector<std::string>& levelFileTexts) {
  std::string text = "{\"list\":[\n";
  for (size_t i = 0; i < levelFileTexts.size(); ++i) {
    // The separator goes before each text but the first, so no comma trails at the end of the
    // list.
    if (i) text += ",\n";
    text += levelFileTexts[i];
  }
  return text + "\n]}";
}

std::vector<std::string> pageProblems(const std::string& pageText, int levelCount) {
  std::vector<core::PageEntry> entries;
  std::string why;
  if (!core::readPageEntries(pageText, entries, &why, true)) return {"the page does not read back: " + why};
  std::vector<std::string> problems;
  // A wrong count does not end the check; the entries that were read are still examined below.
  if (static_cast<int>(entries.size()) != levelCount)
    problems.push_back("the page reads back with " + std::to_string(entries.size()) + " of its " +
                       std::to_string(levelCount) + " levels");
  for (size_t i = 0; i < entries.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // Position decides the expected id: the entry at index 0 must be level 1. The record is parsed
    // only when the id matches, so an entry adds at most one problem.
    if (entries[i].id != number)
      problems.push_back("the page's entry " + std::to_string(number) + " reads back as level " +
                         std::to_string(entries[i].id));
    else if (!core::parseLevelRecord(entries[i].data, &why, true))
      problems.push_back("level " + std::to_string(number) + " does not read back: " + why);
  }
  return problems;
}

std::string exportFileName(const std::string& pack) { return "pack_" + pack + ".txt"; }

std::string exportPath(const std::string& pack) { return files().writablePath() + "export/" + exportFileName(pack); }

std::string exportFullPath(const std::string& pack) {
  std::error_code ec;
  // The error_code overload reports failure without throwing; the path is then returned as
  // exportPath gives it.
  const std::filesystem::path full = std::filesystem::absolute(exportPath(pack), ec);
  return ec ? exportPath(pack) : full.lexically_normal().string();
}

bool isWriteTemporaryName(const std::string& name) {
  static const std::string kMark = ".tmp-";
  constexpr size_t kRandom = 6;  // what mkstemp puts for XXXXXX
  // The shortest match has 13 characters: the dot, one character of target name, the mark and six
  // random ones, as in ".a.tmp-AbC123". This test also keeps the subtraction below from wrapping
  // around.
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
    // symlink_status looks at the entry itself, so a link with a matching name is left alone. If
    // the status cannot be read, the entry does not count as a regular file and is skipped too.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
    const auto changed = fs::last_write_time(path, ec);
    // A file whose time cannot be read is kept, and so is one dated in the future, since its age
    // comes out negative.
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
  // This walks the raw directory names instead of calling listPackNames, so directories without
  // digits are covered and nothing is created on the way.
  for (const std::string& entry : files().list(dir))
    if (files().isDirectory(dir + "/" + entry)) removeStaleTemporaries(dir + "/" + entry);
}

bool writePackExport(const std::string& pack, const std::string& text) {
  const std::string dir = files().writablePath() + "export";
  // Creation is tried only when the directory is missing, and a failure stops here before any
  // write is attempted.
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
