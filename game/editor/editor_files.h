#pragma once
// Where the level editor keeps its files, under "map" in the writable
// directory: map/<group>/<pack>/<n>.txt, one file per level. Pack and level
// names are the decimal digits of the directory or file names found there,
// listed in number order (2 before 10).
#include <chrono>
#include <string>
#include <vector>

namespace editor {

// The only pack group the editor uses.
inline constexpr const char* kGroupName = "1";
// A pack holds at most one level page.
inline constexpr int kMaxLevelsPerPack = 20;

// writable + "map", writable + "map/<group>", ... (no trailing '/').
std::string mapRoot();
std::string groupDir(const std::string& group);
std::string packDir(const std::string& group, const std::string& pack);
std::string levelPath(const std::string& group, const std::string& pack, int level);

// Every decimal digit of name, in order; other characters are dropped.
std::string digitsOf(const std::string& name);

// Digit names in number order: "2" before "10", "01" beside "1"; equal
// numbers stay in text order.
bool comesBeforeByNumber(const std::string& a, const std::string& b);

// Creates map and map/<group> when missing, then lists the pack directories
// in number order.
std::vector<std::string> listPackNames(const std::string& group);

// One level file of a pack: the number its name gives and the name itself.
struct LevelFileName {
  int number = 0;
  std::string name;
};
// The level files of a pack directory (files only, with digits in their
// names), in number order. Hidden files are left out: they are the
// temporaries of unfinished writes.
std::vector<LevelFileName> listLevelFiles(const std::string& packDirectory);
// The digits of those names, in the same order.
std::vector<std::string> listLevelNames(const std::string& packDirectory);
// The level numbers of the pack's files in increasing order (equal numbers kept).
std::vector<int> exportOrder(const std::string& packDirectory);

// A pack as one level page, or why it cannot be one. Every level from 1 to
// the highest number must be there once, be readable, and hold one entry of
// its own number whose record the game accepts; the joined page is read back
// with the game's page reader before it counts as made.
struct PackExport {
  std::string text;                   // the page; empty when there are problems
  std::vector<std::string> problems;  // one line each, by level number
  bool ok() const { return problems.empty(); }
};
PackExport buildPackExport(const std::string& packDirectory);
// "{\"list\":[\n" + the level files' contents joined by ",\n" + "\n]}", in
// export order; an empty list is still a page.
std::string packExportText(const std::vector<std::string>& levelFileTexts);
// The problems of a page made from a pack whose levels are 1..levelCount:
// it must read as a page whose entries are ids 1..levelCount in order, each
// with a record the game accepts.
std::vector<std::string> pageProblems(const std::string& pageText, int levelCount);
// "pack_<pack>.txt", the export's file name.
std::string exportFileName(const std::string& pack);
// writable + "export/" + exportFileName(pack).
std::string exportPath(const std::string& pack);
// The same made absolute, for telling the author where the file went.
std::string exportFullPath(const std::string& pack);
// Writes the export text atomically, creating the export directory; false
// (logged) when it could not be written.
bool writePackExport(const std::string& pack, const std::string& text);

// Whether name is one of the file layer's write temporaries:
// "." + target name + ".tmp-" + six letters or digits.
bool isWriteTemporaryName(const std::string& name);
// Removes the write temporaries in dir that have not changed for olderThan
// (younger ones may belong to a write going on in another process this
// instant), each with a log line; other files are never touched. Returns how
// many were removed.
int removeStaleTemporaries(const std::string& dir, std::chrono::seconds olderThan = std::chrono::minutes(1));
// At start: what killed exports and level saves left behind in the export
// directory and in every pack directory of the group.
void removeEditorLeftovers(const std::string& group);

}  // namespace editor
