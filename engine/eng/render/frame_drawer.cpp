/*
 * Holds the attached SDL renderer and draws a scene by clearing to black and visiting its nodes
 * with a design-to-pixel transform.
 */
#include "eng/render/frame_drawer.h"

#include <SDL.h>

#include "eng/app/view.h"
#include "eng/scene/scene.h"

namespace eng {

FrameDrawer& FrameDrawer::instance() {
  static FrameDrawer drawer;
  return drawer;
}

void FrameDrawer::attach(SDL_Renderer* renderer) { sdl_ = renderer; }
void FrameDrawer::detach() { sdl_ = nullptr; }

void FrameDrawer::drawFrame(Scene* scene, Size outputPixels) {
  if (!sdl_) return;
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  // Cleared before the scene check, so a null scene gives a black frame.
  SDL_RenderClear(sdl_);
  if (!scene) return;
  // Design units to output pixels: exact fit, y flipped (pixels grow downwards).
  Size design = View::instance().getDesignSize();
  Affine toPixels;
  toPixels.a = outputPixels.width / design.width;
  // Design height 640 on 1280 pixels gives d = -2, ty = 1280: y 0 lands on 1280, y 640 on 0.
  toPixels.d = -outputPixels.height / design.height;
  toPixels.ty = outputPixels.height;
  scene->visit(nullptr, toPixels, 255, Color3B{});
}

}  // namespace eng
