#pragma once
// Scripted sessions for the headless runner: the reader is in
// script_reader.h; this plays a parsed script frame by frame.
#include <string>
#include <vector>

#include "eng/app/script_reader.h"

struct _SDL_Joystick;

namespace eng {

// The gamepad of a script: a virtual game controller, plugged in and out and
// pressed through SDL, so its events take the path a real pad's take.
class ScriptPad {
 public:
  ScriptPad() = default;
  ~ScriptPad() { disconnect(); }
  ScriptPad(const ScriptPad&) = delete;
  ScriptPad& operator=(const ScriptPad&) = delete;
  // False (logged) when SDL has no game controller support or the pad is in.
  bool connect();
  void disconnect();
  // False (logged) while no pad is plugged in.
  bool set(int button, bool down);
  bool connected() const { return joystick_ != nullptr; }

 private:
  _SDL_Joystick* joystick_ = nullptr;
  int deviceIndex_ = -1;
};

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
  // Pulls the script's pad out; before SDL shuts down.
  void releasePad() { pad_.disconnect(); }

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
  ScriptPad pad_;
};

// Writes the running scene as JSON (see the README's `tree` command).
bool writeSceneTree(const std::string& path);
std::string sceneTreeJson();

}  // namespace eng
