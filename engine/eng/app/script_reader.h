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

// A game controller's buttons, numbered as SDL numbers them.
enum class PadButton : int {
  A = 0, B = 1, X = 2, Y = 3, Back = 4, Guide = 5, Start = 6, LeftStick = 7, RightStick = 8,
  LeftShoulder = 9, RightShoulder = 10, DpadUp = 11, DpadDown = 12, DpadLeft = 13, DpadRight = 14,
};

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Pad, Shot, Tree, Stats, Quit };
  // A pad command plugs the script's gamepad in, pulls it out, or presses
  // one of its buttons (padButton, an SDL game controller button).
  enum class PadOp { Press, Connect, Disconnect };
  Kind kind;
  int line = 0;
  float seconds = 0;
  Vec2 a, b;
  KeyCode key = KeyCode::None;
  PadOp padOp = PadOp::Press;
  int padButton = -1;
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
// Shot, tree and quit take no frame. A pad command changes the script pad's
// buttons before frames of its own (padFrames, beside frames); the events the
// pad sends come through SDL like a real pad's.
struct PadChange {
  int button = -1;
  bool down = false;
  bool operator==(const PadChange&) const = default;
};
struct ScriptPlan {
  std::vector<std::vector<InputEvent>> frames;
  std::vector<std::vector<PadChange>> padFrames;
  long long idleFrames = 0;
};

// The names the key and pad commands take, in the README's order.
std::vector<std::string> scriptKeyNames();
std::vector<std::string> scriptPadNames();
ScriptPlan planScriptCommand(const ScriptCommand& command, double frameInterval);

}  // namespace eng
