#pragma once
// Helpers of the headless end-to-end runs: the board's place on screen,
// the solver's move list as script lines, the scene tree read back, and
// the executable run with a script and a writable directory.
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "solver/moves.h"

namespace play_flow {

// The board node as the play screen places it on a 1080 x 1920 screen with
// no safe insets: 980 units square, its centre at (540, 823).
struct BoardPlace {
  float left = 50, bottom = 333, scale = 1;
};

// Centre of a cell on screen.
void cellCentre(const BoardPlace& place, int n, int index, float& x, float& y);
// One move as script lines: a drag from cell to cell, or a tap.
std::string moveLines(const BoardPlace& place, int n, const solver::Move& move);

// The packaged record of a level, from the source tree's pages.
std::string packagedRecord(int level);
core::Board boardOfRecord(const std::string& record);

struct RunResult {
  int status = -1;
  std::string output;
};
RunResult runGame(const std::string& args);
// The value stored under key, or "" when there is none.
std::string storeGet(const std::string& writable, const std::string& key);

// Depth-first search of the scene tree for the first node with a name.
const rapidjson::Value* findNamed(const rapidjson::Value& node, const std::string& name);
bool loadTree(const std::string& path, rapidjson::Document& doc);
// Stars that have flown off their tiles onto the board: sprites at z 9.
int collectedStars(const rapidjson::Value& board);
// Stars resting on their tiles: a tile's child at z 10.
int restingStars(const rapidjson::Value& board);

}  // namespace play_flow
