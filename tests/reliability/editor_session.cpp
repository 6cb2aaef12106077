/*
 * Finds where the editor's controls sit, turns those positions into a script that saves
 * repeatedly, and judges what the saves left on disk. Discovery replays a growing list of steps in
 * short editor runs and reads each run's scene tree, since a control can be located only once its
 * screen has been opened. The resulting layout feeds the session builder, which also records at
 * which save counts a kill lands among saves. The count of logged saves indexes that record, and
 * the map check then reads the folder without running the editor.
 */
#include "editor_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/level_pages.h"
#include "core/level_record.h"
#include "editor/editor_files.h"
#include "game_process.h"

namespace reliability {

namespace fs = std::filesystem;

namespace {

std::string at(Spot p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f %.1f", p.x, p.y);
  return buf;
}

std::string tap(Spot p, double wait) { return "tap " + at(p) + "\nwait " + std::to_string(wait) + "\n"; }

// A palette box floats 300 above the finger: release 300 below the cell.
std::string dropOn(Spot from, Spot cell) { return "drag " + at(from) + " " + at({cell.x, cell.y - 300}) + "\nwait 0.3\n"; }

// Hidden nodes are skipped, since a text can also sit on a screen that is not showing. The result
// points into nodes, so the vector must outlive it; null means no shown match.
const TreeNode* label(const std::vector<TreeNode>& nodes, const std::string& text) {
  const TreeNode* found = nullptr;  // the last one drawn is on top
  for (const TreeNode& n : nodes)
    if (n.shown && n.text == text) found = &n;
  return found;
}

// Unlike label(), this takes the first match and ignores whether the node is shown.
const TreeNode* named(const std::vector<TreeNode>& nodes, const std::string& name) {
  for (const TreeNode& n : nodes)
    if (n.name == name) return &n;
  return nullptr;
}

// Dereferences without a check, so callers pass the node through need() first.
Spot spot(const TreeNode* n) { return {n->x, n->y}; }

// The laid-out route of a level along one row, as the script lays it.
std::string layRow(const EditorLayout& layout, int row) {
  // Cells are indexed row * 4 + column: row 2 fills cells 8 to 11. It reads the cells unchecked,
  // so the layout must already hold 16 of them.
  return dropOn(layout.start, layout.cells[row * 4]) + dropOn(layout.straight, layout.cells[row * 4 + 1]) +
         dropOn(layout.straight, layout.cells[row * 4 + 2]) + dropOn(layout.finish, layout.cells[row * 4 + 3]);
}

}  // namespace

std::vector<std::string> editorEnvironment() { return {}; }

// Each stage needs the positions found by the one before, so the order is fixed: pack list, level
// list, board, saved level. On failure the layout stays partly filled, and the reason is appended
// to whatever why already held.
bool discoverEditorLayout(const std::vector<std::string>& editorArgs, const std::string& scratch,
                          EditorLayout& layout, std::string& why) {
  int runs = 0;
  // Plays steps from a fresh writable folder and returns the tree at their end.
  auto treeAfter = [&](const std::string& steps) {
    // The run number keeps the tree and output of each stage apart. Clearing the folder first
    // matters because a stale tree.json would otherwise pass for this run's result.
    const std::string dir = scratch + "/discover-" + std::to_string(++runs);
    fs::remove_all(dir);
    fs::create_directories(dir + "/writable");
    // The tree command comes last so the dump shows the state after all the steps; steps must
    // therefore end with a newline.
    writeFile(dir + "/script.txt", steps + "tree " + dir + "/tree.json\n");
    std::vector<std::string> args = editorArgs;
    args.insert(args.end(), {"--writable", dir + "/writable", "--script", dir + "/script.txt"});
    // Only the tree counts here; the whole session is checked separately.
    GameRun run = runGame(args, dir, 120, editorEnvironment());
    // A missing tree.json reads as an empty string, which does not parse and gives no nodes, so a
    // run that died early ends up here too.
    const std::vector<TreeNode> nodes = treeNodes(readFile(dir + "/tree.json"));
    if (nodes.empty()) why += "editor run " + std::to_string(runs) + " wrote no scene tree: " + run.output;
    return nodes;
  };
  auto need = [&](const TreeNode* n, const std::string& what) {
    if (!n) why += what + " not found; ";
    return n != nullptr;
  };

  std::string steps = "wait 0.5\n";
  const std::vector<TreeNode> packs = treeAfter(steps);
  if (!need(label(packs, "Add new"), "the pack list's \"Add new\"")) return false;
  layout.addPack = spot(label(packs, "Add new"));
  steps += tap(layout.addPack, 1);

  const std::vector<TreeNode> levels = treeAfter(steps);
  // The test stops at the first missing control, so why names just that one.
  if (!need(label(levels, "Add new"), "the level list's \"Add new\"") || !need(label(levels, "Back"), "its \"Back\""))
    return false;
  layout.addLevel = spot(label(levels, "Add new"));
  layout.listBack = spot(label(levels, "Back"));
  steps += tap(layout.addLevel, 1);

  const std::vector<TreeNode> board = treeAfter(steps);
  // These point into board, which has to stay alive until their positions are copied below.
  const TreeNode *start = named(board, "palette_30"), *straight = named(board, "palette_10"),
                 *finish = named(board, "palette_32");
  if (!need(start, "palette_30") || !need(straight, "palette_10") || !need(finish, "palette_32") ||
      !need(label(board, "Save Hint"), "\"Save Hint\"") || !need(label(board, "Back"), "the board's \"Back\""))
    return false;
  layout.start = spot(start);
  layout.straight = spot(straight);
  layout.finish = spot(finish);
  layout.saveHint = spot(label(board, "Save Hint"));
  layout.editorBack = spot(label(board, "Back"));
  // Tree order becomes the cell index that layRow() counts on. Clearing first keeps a reused
  // layout from growing past 16.
  layout.cells.clear();
  for (const TreeNode& n : board)
    if (n.kind == "StoneBoxModel") layout.cells.push_back({n.x, n.y});
  // layRow() reads up to index row * 4 + 3, which is 15 for the last row.
  if (layout.cells.size() != 16) {
    why += "the board has " + std::to_string(layout.cells.size()) + " cells, not 16";
    return false;
  }
  // Two presses make one save: the first stores the hint, the second the data. Without the second
  // there would be no row for the next run to find.
  steps += layRow(layout, 0) + tap(layout.saveHint, 0.1) + tap(layout.saveHint, 0.1) + tap(layout.editorBack, 0.5);

  const std::vector<TreeNode> saved = treeAfter(steps);
  if (!need(label(saved, "1"), "the row of the saved level 1")) return false;
  layout.firstLevel = spot(label(saved, "1"));
  return true;
}

// Total saves come to (levels + 1) * saves, because level 1 gets a second round. With levels = 2
// and saves = 3 that is 9, and amongSaves has 10 entries, false at 0, 3, 6 and 9.
EditorScript editorSession(const EditorLayout& layout, int levels, int saves) {
  EditorScript script;
  // Entry 0 stands for no saves yet, when creating the pack and the level still lies ahead.
  script.amongSaves.push_back(false);
  // Hint and data alternate on the one button; each data press writes the file.
  auto saveOver = [&](std::string& text) {
    for (int s = 0; s < saves; ++s) {
      text += tap(layout.saveHint, 0.05) + tap(layout.saveHint, 0.05);
      ++script.saves;
      // After the last save of a round the script leaves the board, so that entry is false; with
      // saves = 3 the round adds true, true, false.
      script.amongSaves.push_back(s + 1 < saves);
    }
  };
  std::string& text = script.text;
  text = "wait 0.5\n" + tap(layout.addPack, 1);
  for (int level = 1; level <= levels; ++level) {
    // Rows repeat after four levels: level 5 is laid along row 0 again.
    text += tap(layout.addLevel, 1) + layRow(layout, (level - 1) % 4);
    saveOver(text);
    text += tap(layout.editorBack, 0.5);
  }
  // Opening the saved level makes this round replace an existing file, where the rounds above
  // started from a new level.
  text += tap(layout.firstLevel, 1);
  saveOver(text);
  text += tap(layout.editorBack, 0.5) + tap(layout.listBack, 0.5);
  return script;
}

// Counts occurrences anywhere in the output, so the text need not stand on a line of its own.
int savesLogged(const std::string& output) {
  int count = 0;
  for (size_t at = output.find("save data success"); at != std::string::npos;
       at = output.find("save data success", at + 1))
    ++count;
  return count;
}

bool isLevelFileName(const std::string& name) {
  // At least one digit must precede the extension: "1.txt" gives dot = 1, while ".txt" leaves dot
  // at 0 and is refused. "12.txt.tmp" fails the comparison, as its last four characters are
  // ".tmp".
  const size_t dot = name.size() >= 5 ? name.size() - 4 : 0;
  if (dot == 0 || name.compare(dot, 4, ".txt") != 0) return false;
  for (size_t i = 0; i < dot; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

std::string levelFileProblem(const std::string& text, int id) {
  if (text.empty()) return "empty";
  std::vector<core::PageEntry> entries;
  std::string why;
  // The file holds a bare entry, so it is wrapped as a one-item list to let the page reader parse
  // it.
  if (!core::readPageEntries("{\"list\":[" + text + "]}", entries, &why, true))
    return "not a level entry (" + why + "): " + text;
  // Because of the wrapping, two entries joined by a comma would also parse; the count catches
  // that.
  if (entries.size() != 1) return std::to_string(entries.size()) + " entries: " + text;
  // With id 7, an entry numbered 3 yields "id 3: " and the text. An id of 0 accepts any positive
  // number.
  if (entries[0].id <= 0 || (id != 0 && entries[0].id != id)) return "id " + std::to_string(entries[0].id) + ": " + text;
  if (!core::parseLevelRecord(entries[0].data, &why, true)) return "not a level record (" + why + "): " + text;
  return "";
}

MapState checkEditorMap(const std::string& writableDir) {
  MapState state;
  const fs::path group = fs::path(writableDir) / "map" / editor::kGroupName;
  std::error_code ec;
  // A missing folder counts as no files and no problems, so a caller expecting saved levels has to
  // look at levelFiles as well.
  if (!fs::is_directory(group, ec)) return state;
  for (const auto& pack : fs::directory_iterator(group, ec)) {
    if (!pack.is_directory()) continue;
    std::vector<std::string> files;  // the level numbers of the <n>.txt files
    for (const auto& e : fs::directory_iterator(pack.path(), ec)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || !isLevelFileName(name)) {
        // Subfolders are passed over; just regular files with another name count as leftovers.
        if (e.is_regular_file()) ++state.leftovers;
        continue;
      }
      const std::string number = name.substr(0, name.size() - 4);
      // Added before the content is checked, so a damaged file is reported for its content and
      // does not also upset the comparison of names below.
      files.push_back(number);
      const std::string problem = levelFileProblem(readFile(e.path().string()), std::atoi(number.c_str()));
      if (problem.empty()) {
        ++state.levelFiles;
      } else {
        state.problems.push_back(e.path().string() + " is not a whole level file: " + problem);
      }
    }
    // What the editor's level list shows.
    std::vector<std::string> listed = editor::listLevelNames(pack.path().string());
    // Directory order is unspecified, so both lists are sorted. They sort as text, "10" before
    // "2", which is harmless as both sides follow the same rule.
    std::sort(files.begin(), files.end());
    std::sort(listed.begin(), listed.end());
    // Catches both directions: a listed level without a file, and a level file the editor does not
    // list. The message names everything in the folder, leftovers included.
    if (listed != files) {
      std::string shown;
      for (const std::string& l : listed) shown += " " + l;
      std::string present;
      for (const auto& e : fs::directory_iterator(pack.path(), ec)) present += " " + e.path().filename().string();
      state.problems.push_back(pack.path().string() + ": the editor lists levels" + shown + " from the files" + present);
    }
  }
  return state;
}

}  // namespace reliability
