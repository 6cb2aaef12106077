#pragma once
// Where the level editor keeps its files, under "map" in the writable
// directory: map/<group>/<pack>/<n>.txt, one file per level. Pack and level
// names are the decimal digits of the directory or file names found there,
// in the order the directory listing gives them.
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

// Creates map and map/<group> when missing, then lists the pack directories.
std::vector<std::string> listPackNames(const std::string& group);
// The level files of a pack directory (files only, digits of their names).
// Hidden files are left out: they are the temporaries of unfinished writes.
std::vector<std::string> listLevelNames(const std::string& packDirectory);
// The level numbers of the pack's files in increasing order (equal numbers kept).
std::vector<int> exportOrder(const std::string& packDirectory);

// The whole pack as one level page: the level files' contents in increasing
// level number, "{\"list\":[\n" before the first, ",\n" between, "\n]}" after.
// A missing or unreadable file adds empty text.
std::string buildPackExport(const std::string& packDirectory);
// The same joining for texts already read, in export order.
std::string packExportText(const std::vector<std::string>& levelFileTexts);
// writable + "export/pack_<pack>.txt".
std::string exportPath(const std::string& pack);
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
