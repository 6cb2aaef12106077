#pragma once
// Scripted sessions for the headless runner: the reader is in
// script_reader.h; this plays a parsed script frame by frame.
#include <string>
#include <vector>

#include "eng/app/script_reader.h"

namespace eng {

// Plays a parsed script against the director one frame at a time.
class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, double frameInterval);
  // Queues this frame's input and runs the shot/tree/quit commands that come
  // due before it. Returns false once the script has finished or quit.
  bool beforeFrame();
  bool quitRequested() const { return quit_; }
  // A shot, tree or stats file could not be written; the script stopped
  // there, since what it was run for is missing.
  bool failed() const { return failed_; }

 private:
  // Turns the next commands into per-frame input until one takes frames.
  void planNext();

  std::vector<ScriptCommand> commands_;
  double interval_;
  size_t next_ = 0;
  bool quit_ = false;
  bool failed_ = false;
  ScriptPlan plan_;  // the current command's frames
  size_t planFrame_ = 0;
  long long idleDone_ = 0;
};

// Writes the running scene as JSON (see the README's `tree` command).
bool writeSceneTree(const std::string& path);
std::string sceneTreeJson();

}  // namespace eng
