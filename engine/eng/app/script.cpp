/*
 * Plays a parsed script. Before each frame the runner queues the next frame of its current plan
 * with the director or counts off an idle frame; once the plan is spent it reads on through the
 * commands. Shot, tree, stats and quit act while it reads, and the others become the next plan.
 * Pad presses go to a virtual SDL controller, not to the director's queue.
 */
#include "eng/app/script.h"

#include <SDL.h>

#include "eng/app/engine_stats.h"
#include "eng/base/log.h"

namespace eng {

// joystick_ doubles as the connected flag, so it is left set only when both the attach and the
// open succeed.
bool ScriptPad::connect() {
  if (joystick_) {
    log("script pad: already connected");
    return false;
  }
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    log("script pad: no game controller support in this run");
    return false;
  }
  SDL_VirtualJoystickDesc desc;
  // SDL reads the whole descriptor, callbacks included, so the fields not set below must be zero.
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "script pad";
  deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
  if (deviceIndex_ < 0) {
    log("script pad: cannot attach: %s", SDL_GetError());
    return false;
  }
  joystick_ = SDL_JoystickOpen(deviceIndex_);
  if (!joystick_) {
    log("script pad: cannot open: %s", SDL_GetError());
    // The device is attached but has no handle, and disconnect() returns early without one, so it
    // has to be detached here.
    SDL_JoystickDetachVirtual(deviceIndex_);
    return false;
  }
  return true;
}

void ScriptPad::disconnect() {
  if (!joystick_) return;
  // Once SDL's joystick support is shut down the handle is no longer valid; then only the fields
  // are cleared.
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    // The index may have moved since the pad was plugged in.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
  }
  joystick_ = nullptr;
  deviceIndex_ = -1;
}

bool ScriptPad::set(int button, bool down) {
  if (!joystick_) {
    log("script pad: button pressed with no pad connected");
    return false;
  }
  return SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0) == 0;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, double frameInterval)
    : commands_(std::move(commands)), interval_(frameInterval) {}

void ScriptRunner::planNext() {
  // Stops at the first command that takes frames. Those that take none, such as tree or a wait of
  // 0, run back to back before the same frame.
  while (plan_.frames.empty() && plan_.idleFrames == 0 && next_ < commands_.size() && !quit_) {
    const ScriptCommand& c = commands_[next_++];
    switch (c.kind) {
      case ScriptCommand::Kind::Shot:
      case ScriptCommand::Kind::Tree:
      case ScriptCommand::Kind::Stats: {
        const bool ok = c.kind == ScriptCommand::Kind::Shot   ? Director::instance().saveScreenshot(c.path)
                        : c.kind == ScriptCommand::Kind::Tree ? writeSceneTree(c.path)
                                                              : writeEngineStats(c.path);
        if (!ok) {
          const char* what = c.kind == ScriptCommand::Kind::Shot ? "shot" : c.kind == ScriptCommand::Kind::Tree ? "tree" : "stats";
          log("script line %d: %s %s failed; stopping the script", c.line, what, c.path.c_str());
          failed_ = quit_ = true;
        }
        break;
      }
      case ScriptCommand::Kind::Quit:
        quit_ = true;
        break;
      case ScriptCommand::Kind::Pad:
        if (c.padOp == ScriptCommand::PadOp::Connect) pad_.connect();
        if (c.padOp == ScriptCommand::PadOp::Disconnect) pad_.disconnect();
        plan_ = planScriptCommand(c, interval_);
        break;
      default:
        plan_ = planScriptCommand(c, interval_);
        break;
    }
    planFrame_ = 0;
    idleDone_ = 0;
  }
}

bool ScriptRunner::beforeFrame() {
  // Both the input frames and the idle frames must be spent before the plan is replaced.
  if (planFrame_ >= plan_.frames.size() && idleDone_ >= plan_.idleFrames) {
    plan_ = ScriptPlan();
    planFrame_ = 0;
    idleDone_ = 0;
    planNext();
  }
  if (quit_ || (plan_.frames.empty() && plan_.idleFrames == 0)) return false;
  if (planFrame_ < plan_.frames.size()) {
    // padFrames is filled for pad presses alone, so it can be shorter than frames.
    if (planFrame_ < plan_.padFrames.size())
      for (const PadChange& p : plan_.padFrames[planFrame_]) pad_.set(p.button, p.down);
    for (const InputEvent& e : plan_.frames[planFrame_]) Director::instance().queueInput(e);
    ++planFrame_;
  } else {
    ++idleDone_;
  }
  return true;
}

}  // namespace eng
