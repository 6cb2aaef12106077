#pragma once
// The script reader of the headless runner: one command a line, '#' starts a
// comment, coordinates in design units, times in seconds. Parsing checks the
// whole file first, so a bad line fails before anything runs. Planning turns
// one command into the input of the frames it takes; both are pure, so they
// can be checked without a window.
#include <string>
#include <vector>

#include "eng/app/director.h"
#include "eng/base/geometry.h"
#include "eng/event/touch.h"

namespace eng {

// Largest time a command may take and largest coordinate it may name. A
// script is written by hand; anything beyond these is a typo, and refusing
// it keeps the frame arithmetic exact and a drag's plan small.
inline constexpr float kScriptMaxWaitSeconds = 7 * 24 * 3600.0f;
inline constexpr float kScriptMaxDragSeconds = 600.0f;
inline constexpr float kScriptMaxCoordinate = 100000.0f;

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Shot, Tree, Stats, Quit };
  Kind kind;
  int line = 0;
  float seconds = 0;
  Vec2 a, b;
  KeyCode key = KeyCode::None;
  std::string path;
};

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  int errorLine = 0;  // 0 when the script is well formed
  std::string error;
};

ScriptParseResult parseScript(const std::string& text);

// What one command does to the coming frames: the input of each frame in
// turn, then idleFrames frames with no input (a wait takes only those).
// Shot, tree and quit take no frame.
struct ScriptPlan {
  std::vector<std::vector<InputEvent>> frames;
  long long idleFrames = 0;
};
ScriptPlan planScriptCommand(const ScriptCommand& command, double frameInterval);

}  // namespace eng
