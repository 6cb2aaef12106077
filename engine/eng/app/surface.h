#pragma once
// Where frames go: a desktop window, or an off-screen software surface in
// headless runs (no display, no GPU). Installs the director's draw and
// screenshot hooks for its lifetime.
#include <memory>
#include <string>
#include <thread>

#include "eng/app/window_placement.h"
#include "eng/base/geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Renderer;

class Surface {
 public:
  // `size` is the window's size; a placement puts it where it stood (a
  // position off every display is dropped) and full screen if it was; the
  // icon is a PNG file ("" for none).
  static std::unique_ptr<Surface> createWindow(const std::string& title, Size size,
                                               const WindowPlacement* placement = nullptr,
                                               const std::string& iconPath = "");
  static std::unique_ptr<Surface> createHeadless(Size size);
  ~Surface();

  // Both wait until a headless frame's memory is ready to draw into.
  SDL_Renderer* sdlRenderer() const;
  Renderer* renderer() const;
  Size pixelSize() const;
  // Sleeps what is left of the frame when vsync does not pace the loop.
  void pace(double interval);
  bool saveScreenshot(const std::string& path) const;
  // Full screen on the desktop's resolution, or back to the window as it
  // stood; a headless surface stays as it is.
  void setFullscreen(bool on);
  bool isFullscreen() const { return fullscreen_; }
  // The window's windowed size and position, and whether it is full screen.
  WindowPlacement placement() const;
  // One pixel of the last frame, (0, 0) at the top-left; transparent outside.
  Color4B pixelAt(int x, int y) const;

 private:
  Surface() = default;
  void installHooks();
  // Returns once the worker that zeroes a headless frame is done.
  void waitForFrameMemory() const;

  SDL_Window* window_ = nullptr;
  SDL_Surface* target_ = nullptr;  // headless only
  void* targetPixels_ = nullptr;   // its pixels, owned here
  mutable std::thread framePrefault_;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Renderer> drawer_;
  bool vsync_ = false;
  bool fullscreen_ = false;
  WindowPlacement windowed_;  // the window's place before it went full screen
  unsigned long long frameStart_ = 0;
};

}  // namespace eng
