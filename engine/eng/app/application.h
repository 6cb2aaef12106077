#pragma once
// The run loop: a desktop window on wall time, or headless on a fake clock
// (exactly one frame interval per frame) driven by an optional script.
#include <functional>
#include <optional>
#include <string>

#include "eng/app/window_placement.h"
#include "eng/base/geometry.h"

namespace eng {

// The game's hooks, called by the run loop.
class Application {
 public:
  virtual ~Application() = default;
  // Builds the first scene; false ends the run.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
};

struct RunOptions {
  bool headless = false;
  Size frameSize{648, 1152};  // window pixels; headless default is the design size
  bool frameSizeGiven = false;
  std::string scriptPath;
  std::string title = "Pebbleway";
  // The window's icon, a PNG file ("" or unreadable: the desktop's default).
  std::string iconPath;
  // Where the window stood when the game last ended (its size counts only
  // when no frame size was given), and who keeps it for the next run: called
  // once at the end of a windowed run.
  std::optional<WindowPlacement> window;
  std::function<void(const WindowPlacement&)> keepWindow;
};

// Returns the process exit code: 0 normally, 2 for a script that is no
// regular file, has a malformed line, or fails to write a shot, tree or stats;
// 128 + the signal when SIGTERM or SIGINT ended the run.
int runApplication(Application& app, const RunOptions& options);

}  // namespace eng
