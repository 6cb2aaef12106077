// What one frame of 1,000 sprites from one atlas costs the CPU to submit:
// the engine's scene walk, transforms and batching, against a bare loop that
// computes the same quads and hands them to SDL_RenderGeometry itself. Both
// run on SDL's software renderer behind a hidden window (the dummy video
// driver), where SDL queues the triangles and rasterises them only on flush;
// the flush is kept out of the submission time and reported on its own. The
// output is a fifth of the design size so that the (untimed) rasterising
// between iterations stays short; submission does the same work at any size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "shared/software_target.h"
#include "eng/base/view.h"
#include "eng/base/ref.h"
#include "eng/base/ref_ptr.h"
#include "eng/render/renderer.h"
#include "eng/render/sprite.h"
#include "eng/scene/scene.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kOutW = 216, kOutH = 384;  // pixels
constexpr float kToPixels = 0.2f;

struct Placement {
  float x, y, rotation, scale;
  eng::Rect rect;
};

class Stage {
 public:
  Stage() {

    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        static_cast<Uint32*>(pic->pixels)[y * 512 + x] = 0xff000000u | (x / 2) << 8 | (y / 2);
    atlas_ = eng::Texture::createFromSurface(pic, "bench/atlas.png");

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, 1080), py(0, 1920), rot(0, 360), sc(0.5f, 1.5f);
    scene_ = eng::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
      Placement p{px(rng), py(rng), rot(rng), sc(rng),
                  eng::Rect(static_cast<float>((i % 16) * 32), static_cast<float>((i / 16 % 16) * 32), 32, 32)};
      places_.push_back(p);
      eng::Sprite* s = eng::Sprite::createWithTexture(atlas_.get(), p.rect);
      s->setPosition(p.x, p.y);
      s->setRotation(p.rotation);
      s->setScale(p.scale);
      scene_->addChild(s);
    }
    eng::AutoreleasePool::instance().drain();
    atlasTexture_ = atlas_->sdlTexture(target_.sdl);
    SDL_SetTextureBlendMode(atlasTexture_, SDL_BLENDMODE_BLEND);
  }

  // The engine's submission of one frame (clear, walk, batch, queue).
  void engineFrame() { target_.renderer->drawScene(scene_.get(), eng::Size(kOutW, kOutH)); }

  // The same quads computed by hand and queued in one call.
  void bareFrame() {
    vertices_.clear();
    indices_.clear();
    SDL_SetRenderDrawColor(target_.sdl, 0, 0, 0, 255);
    SDL_RenderClear(target_.sdl);
    const float tw = 512, th = 512;
    for (const Placement& p : places_) {
      float r = p.rotation * 3.14159265f / 180, c = std::cos(r) * p.scale, s = std::sin(r) * p.scale;
      float hw = p.rect.size.width / 2, hh = p.rect.size.height / 2;
      // Design (y up, clockwise rotation) to pixels (y down).
      auto corner = [&](float lx, float ly, float u, float v) {
        float dx = lx * c + ly * s, dy = -lx * s + ly * c;
        return SDL_Vertex{{(p.x + dx) * kToPixels, kOutH - (p.y + dy) * kToPixels}, {255, 255, 255, 255}, {u, v}};
      };
      float u0 = p.rect.minX() / tw, u1 = p.rect.maxX() / tw, v0 = p.rect.minY() / th, v1 = p.rect.maxY() / th;
      int base = static_cast<int>(vertices_.size());
      vertices_.push_back(corner(-hw, -hh, u0, v1));
      vertices_.push_back(corner(hw, -hh, u1, v1));
      vertices_.push_back(corner(hw, hh, u1, v0));
      vertices_.push_back(corner(-hw, hh, u0, v0));
      const int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
      indices_.insert(indices_.end(), q, q + 6);
    }
    SDL_RenderGeometry(target_.sdl, atlasTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }

  void rasterise() { SDL_RenderFlush(target_.sdl); }
  const eng::Renderer::Stats& stats() const { return target_.renderer->lastFrameStats(); }

 private:
  SoftwareTarget target_{kOutW, kOutH};
  eng::RefPtr<eng::Texture> atlas_;
  SDL_Texture* atlasTexture_ = nullptr;
  eng::RefPtr<eng::Scene> scene_;
  std::vector<Placement> places_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

Stage& stage() {
  static Stage s;
  return s;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_EngineSubmit1000Sprites(benchmark::State& state) {
  Stage& s = stage();
  for (auto _ : state) {
    auto t0 = Clock::now();
    s.engineFrame();
    auto t1 = Clock::now();
    state.SetIterationTime(seconds(t0, t1));
    s.rasterise();
  }
  state.counters["draw_calls"] = s.stats().drawCalls;
  state.counters["triangles"] = s.stats().triangles;
}
BENCHMARK(BM_EngineSubmit1000Sprites)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_BareGeometrySubmit1000Quads(benchmark::State& state) {
  Stage& s = stage();
  for (auto _ : state) {
    auto t0 = Clock::now();
    s.bareFrame();
    auto t1 = Clock::now();
    state.SetIterationTime(seconds(t0, t1));
    s.rasterise();
  }
}
BENCHMARK(BM_BareGeometrySubmit1000Quads)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

// Both in the same iterations, so the ratio compares like with like.
void BM_EngineToBareRatio(benchmark::State& state) {
  Stage& s = stage();
  double engine = 0, bare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    s.engineFrame();
    auto t1 = Clock::now();
    s.rasterise();
    auto t2 = Clock::now();
    s.bareFrame();
    auto t3 = Clock::now();
    s.rasterise();
    engine += seconds(t0, t1);
    bare += seconds(t2, t3);
    state.SetIterationTime(seconds(t0, t1));
  }
  double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine / n * 1000;
  state.counters["bare_ms"] = bare / n * 1000;
  state.counters["ratio"] = bare > 0 ? engine / bare : 0;
}
BENCHMARK(BM_EngineToBareRatio)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

// For scale: what the software rasteriser then spends on the same frame
// (at this reduced output size).
void BM_SoftwareRasterise1000Sprites(benchmark::State& state) {
  Stage& s = stage();
  for (auto _ : state) {
    s.engineFrame();
    auto t0 = Clock::now();
    s.rasterise();
    auto t1 = Clock::now();
    state.SetIterationTime(seconds(t0, t1));
  }
}
BENCHMARK(BM_SoftwareRasterise1000Sprites)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
