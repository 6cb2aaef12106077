#pragma once
// Turns the running scene into one frame on an SDL renderer. The scene's
// nodes submit their quads through the renderer during the visit.
#include "eng/base/geometry.h"

struct SDL_Renderer;

namespace eng {

class Scene;

class FrameDrawer {
 public:
  static FrameDrawer& instance();
  void attach(SDL_Renderer* renderer);
  void detach();
  // Clears, draws the scene stretched to the output (exact fit), flushes.
  void drawFrame(Scene* scene, Size outputPixels);
  SDL_Renderer* sdlRenderer() const { return sdl_; }

 private:
  SDL_Renderer* sdl_ = nullptr;
};

}  // namespace eng
