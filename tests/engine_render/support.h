#pragma once
// Shared by the drawing tests: a headless surface the size of the design
// frame (one design unit per pixel), a running scene, pictures made in
// memory, and pixel probes in design coordinates.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/app/director.h"
#include "eng/app/surface.h"
#include "eng/base/view.h"
#include "eng/base/log.h"
#include "eng/event/event_dispatcher.h"
#include "eng/platform/files.h"
#include "eng/render/renderer.h"
#include "eng/render/texture_cache.h"
#include "eng/scene/scene.h"

namespace render_test {

inline const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Collects the engine's log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    previous_ = eng::setLogSink([this](const std::string& l) { lines_.push_back(l); });
  }
  ~LogCapture() { eng::setLogSink(previous_); }
  bool contains(const std::string& part) const {
    for (const auto& l : lines_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  eng::LogSink previous_;
};

// A picture of w × h whose pixel (x, y) (from the top-left) is paint(x, y).
inline SDL_Surface* makePicture(int w, int h, const std::function<eng::Color4B(int, int)>& paint) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < w; ++x) {
      eng::Color4B c = paint(x, y);
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  return s;
}

// The picture encoded as PNG (or JPEG) bytes.
inline std::vector<unsigned char> encode(SDL_Surface* s, bool jpeg = false) {
  std::vector<unsigned char> out;
  // Uncompressed size plus headroom always holds the encoded picture.
  std::vector<unsigned char> buffer(static_cast<size_t>(s->w) * s->h * 4 + 65536);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
  Sint64 n = SDL_RWtell(rw);
  SDL_RWclose(rw);
  if (rc != 0 || n <= 0) {
    ADD_FAILURE() << "cannot encode a test picture: " << IMG_GetError();
    return out;
  }
  out.assign(buffer.begin(), buffer.begin() + n);
  return out;
}

// A texture in the cache under `key`, made from paint() through PNG bytes.
inline eng::Texture* cachedPicture(const std::string& key, int w, int h,
                                   const std::function<eng::Color4B(int, int)>& paint) {
  SDL_Surface* s = makePicture(w, h, paint);
  std::vector<unsigned char> png = encode(s);
  SDL_FreeSurface(s);
  return eng::TextureCache::instance().addImageFromMemory(key, png.data(), png.size());
}

// A headless surface at one pixel per design unit with a running scene.
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    eng::View::instance().setFrameSize(eng::Size(1080, 1920));
    surface_ = eng::Surface::createHeadless(eng::Size(1080, 1920));
    ASSERT_TRUE(surface_);
    scene_ = eng::Scene::create();
    eng::Director::instance().runWithScene(scene_);
  }
  void TearDown() override {
    eng::Director::instance().reset();
    eng::EventDispatcher::instance().removeAll();
    eng::TextureCache::instance().removeAllTextures();
    surface_.reset();
    SDL_Quit();
  }

  // Advances one frame of 1/60 s (input, actions, drawing).
  void frame(float dt = 1.0f / 60) { eng::Director::instance().mainLoop(dt); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The pixel covering the design point (x, y) (origin bottom-left).
  eng::Color4B at(float x, float y) const {
    return surface_->pixelAt(static_cast<int>(x), 1919 - static_cast<int>(y));
  }
  eng::Color4B atPixel(int px, int py) const { return surface_->pixelAt(px, py); }
  // Saves the last frame under the build tree (render-shots/NAME.png) for a
  // person to look at; the path is returned.
  std::string shot(const std::string& name) {
    std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/render-shots";
    eng::Files::instance().createDirectories(dir);
    std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(eng::Director::instance().saveScreenshot(path)) << path;
    return path;
  }
  const eng::Renderer::Stats& stats() const { return surface_->renderer()->lastFrameStats(); }

  void tap(eng::Vec2 p) {
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchDown, 0, p});
    frame();
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchUp, 0, p});
    frame();
  }
  void touch(eng::InputEvent::Kind kind, eng::Vec2 p) {
    eng::Director::instance().queueInput({kind, 0, p});
    frame();
  }

  std::unique_ptr<eng::Surface> surface_;
  eng::Scene* scene_ = nullptr;
};

inline std::string str(eng::Color4B c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

inline bool near(eng::Color4B a, eng::Color4B b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace render_test
