#pragma once
// Scripted sessions for the headless runner: one command a line, '#' starts
// a comment, coordinates in design units, times in seconds. Parsing checks
// the whole file first, so a bad line fails before anything runs.
#include <string>
#include <vector>

#include "eng/base/geometry.h"
#include "eng/app/director.h"
#include "eng/event/touch.h"

namespace eng {

struct ScriptCommand {
  enum class Kind { Wait, Tap, Down, Move, Up, Drag, Key, Shot, Tree, Quit };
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

// Plays a parsed script against the director one frame at a time.
class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, double frameInterval);
  // Queues this frame's input and runs the shot/tree/quit commands that come
  // due before it. Returns false once the script has finished or quit.
  bool beforeFrame();
  bool quitRequested() const { return quit_; }

 private:
  // Turns the next commands into per-frame input until one takes frames.
  void planNext();

  std::vector<ScriptCommand> commands_;
  double interval_;
  size_t next_ = 0;
  bool quit_ = false;
  std::vector<std::vector<InputEvent>> plan_;  // input per coming frame
  size_t planFrame_ = 0;
};

// Writes the running scene as JSON (see the README's `tree` command).
bool writeSceneTree(const std::string& path);
std::string sceneTreeJson();

}  // namespace eng
