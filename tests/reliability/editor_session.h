#pragma once
// The level editor as a process that gets killed: where its buttons, palette
// boxes and board cells are (read from the scene trees of short runs), a
// session script that saves over and over, and what its map folder and its
// store copy must look like after a kill.
#include <string>
#include <vector>

namespace reliability {

struct Spot {
  double x = 0, y = 0;
};

struct EditorLayout {
  Spot addPack;                  // pack list
  Spot addLevel, listBack;       // level list
  Spot firstLevel;               // level list: the row of level 1
  Spot start, straight, finish;  // palette: start leaving right, straight left-right, finish opening left
  Spot saveHint, editorBack;     // board editor ("Save Hint" and "Save Data" are one button)
  std::vector<Spot> cells;       // the empty 4 x 4 board, row-major from the top left
};

// What an editor run adds to its environment (nothing at present; under the
// sanitizer its exit is checked for leaks like every other run).
std::vector<std::string> editorEnvironment();

// Runs the editor (args: its command line without --writable and --script)
// a few times, each from a fresh writable folder under scratch, and reads
// the layout off the scene trees. False with the reason when something is
// not found.
bool discoverEditorLayout(const std::vector<std::string>& editorArgs, const std::string& scratch,
                          EditorLayout& layout, std::string& why);

struct EditorScript {
  std::string text;
  int saves = 0;  // "Save Data" presses, each one logged when it wrote
  // amongSaves[s]: once s saves are logged, only save presses come before
  // the next one, so a kill then lands while the editor is saving.
  std::vector<bool> amongSaves;
};
// From the pack list: a new pack, `levels` new levels each laid out (a
// route along row (level - 1) % 4) and saved `saves` times, then level 1
// opened again and saved `saves` times over its file, back to the pack list.
EditorScript editorSession(const EditorLayout& layout, int levels, int saves);

// How many "save data success" lines the output holds.
int savesLogged(const std::string& output);

// "<digits>.txt": the name the editor gives a level file.
bool isLevelFileName(const std::string& name);

// "" when text is one whole level file (id > 0 and equal to `id` unless id
// is 0), else what is wrong with it.
std::string levelFileProblem(const std::string& text, int id);

struct MapState {
  int levelFiles = 0;  // whole level files
  int leftovers = 0;   // other files in pack folders (the temporaries of killed writes)
  std::vector<std::string> problems;
};
// Under writable/map: every level the editor lists in a pack is a file
// <n>.txt holding a whole level record with id n, and the editor lists
// nothing else.
MapState checkEditorMap(const std::string& writableDir);

}  // namespace reliability
