/*
 * Runs a scene in fixed steps of 1/60 second and draws it into memory, so a test needs neither a
 * window nor real time. SceneTest resets the shared Director around each test and steps its main
 * loop; Offscreen renders a given scene into an SDL surface. Check ok() first, and call draw()
 * before at(), which reads what the last draw left there.
 */
#pragma once
// A running scene on the fake clock and an offscreen software renderer whose
// pixels a test can read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include "eng/app/director.h"
#include "eng/base/view.h"
#include "eng/base/ref.h"
#include "eng/render/renderer.h"
#include "eng/scene/scene.h"

namespace anim_test {

constexpr float kFrame = 1.0f / 60;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Director::instance().reset();
    scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
  }
  void TearDown() override {
    eng::Director::instance().reset();
    eng::AutoreleasePool::instance().drain();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  // Rounds to the nearest frame, as a product just under a whole number would lose one: 2.5 s
  // gives 150.5, cut to 150 frames.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  eng::Scene* scene = nullptr;
};

// Draws a scene at a quarter of the design size into memory.
class Offscreen {
 public:
  Offscreen() {
    eng::Size design = eng::View::instance().getDesignSize();
    size_ = {design.width / 4, design.height / 4};
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size_.width), static_cast<int>(size_.height), 32,
                                              SDL_PIXELFORMAT_RGBA32);
    sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    renderer_ = std::make_unique<eng::Renderer>(sdl_);
  }
  ~Offscreen() {
    // The order matters: renderer_ was built on sdl_, which in turn draws into surface_.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  bool ok() const { return sdl_ != nullptr; }
  eng::Renderer& renderer() { return *renderer_; }

  void draw(eng::Scene* scene) {
    renderer_->drawScene(scene, size_, {0, 0, 0, 255});
    // SDL may batch draw calls; the flush carries them out before at() reads the pixels.
    SDL_RenderFlush(sdl_);
  }
  // The pixel under a design-unit point (origin bottom-left).
  SDL_Color at(float designX, float designY) const {
    // Flips y, since surface rows run downwards. Design y 0 gives the row past the last one, and
    // so the zeroed colour.
    int x = static_cast<int>(designX / 4), y = static_cast<int>(size_.height - designY / 4);
    SDL_Color c{0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  eng::Size size_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<eng::Renderer> renderer_;
};

}  // namespace anim_test
