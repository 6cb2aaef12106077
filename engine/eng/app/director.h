#pragma once
// Runs one scene and advances the whole engine one frame per mainLoop call:
// input, per-frame hooks (network completions), actions and schedules,
// drawing, then the autorelease pool. The frame time comes from the caller,
// so a window passes wall time and the headless runner a fixed 1/60 s.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "eng/base/geometry.h"
#include "eng/base/ref_ptr.h"
#include "eng/event/touch.h"
#include "eng/time/clock.h"

namespace eng {

class Scene;
class Node;

struct InputEvent {
  // PointerMove: the mouse moved with no button down (no touch).
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, PointerMove };
  Kind kind;
  int id = 0;
  Vec2 location;  // design units
  KeyCode key = KeyCode::None;
};

class Director {
 public:
  static Director& instance();

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return scene_.get(); }

  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }

  // Queued input is delivered at the start of the next frame, in order.
  void queueInput(const InputEvent& e) { input_.push_back(e); }
  void mainLoop(float dt);
  uint64_t getFrameCount() const { return frames_; }

  // Called once a frame before actions (e.g. HTTP completions).
  // A hook stays for the whole run.
  void addFrameHook(std::function<void()> hook);
  // Draws the running scene; set by whoever owns the renderer.
  void setDrawHook(std::function<void(Scene*)> hook) { draw_ = std::move(hook); }
  // F11 belongs to the window, not to the scene: its press calls this (set
  // by whoever owns the window; without one the key goes nowhere).
  void setFullscreenHook(std::function<void()> hook) { fullscreen_ = std::move(hook); }
  // Saves the last drawn frame as PNG; set by whoever owns the renderer.
  void setScreenshotHook(std::function<bool(const std::string&)> hook) { shot_ = std::move(hook); }
  bool saveScreenshot(const std::string& path);

  // While stopped (the application is in the background) the run loop
  // advances no frames and only waits for window events.
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  // Ends the run loop after the current frame.
  void end() { ending_ = true; }
  bool isEnding() const { return ending_; }
  // Tears the scene down and empties the engine's queues (shutdown, tests).
  void reset();

 private:
  void dispatchInput();

  RefPtr<Scene> scene_;
  double interval_ = 1.0 / 60;
  uint64_t frames_ = 0;
  bool ending_ = false;
  bool animating_ = true;
  std::vector<InputEvent> input_;
  std::map<int, RefPtr<Touch>> touches_;
  std::map<int, std::function<void()>> hooks_;
  int nextHook_ = 1;
  std::function<void(Scene*)> draw_;
  std::function<bool(const std::string&)> shot_;
  std::function<void()> fullscreen_;
};

}  // namespace eng
