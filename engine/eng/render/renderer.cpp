#include "eng/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "eng/app/view.h"
#include "eng/render/texture.h"
#include "eng/scene/scene.h"

namespace eng {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

namespace {

Renderer* gCurrent = nullptr;
uint64_t gGeneration = 1;

SDL_BlendMode sdlBlend(BlendMode b) {
  switch (b) {
    case BlendMode::Alpha:
      return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
      return SDL_BLENDMODE_MOD;
    case BlendMode::Opaque:
      return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
  vertices_.reserve(4096);
  indices_.reserve(6144);
  gCurrent = this;
}

Renderer::~Renderer() {
  if (gCurrent == this) gCurrent = nullptr;
  // The SDL renderer goes next and takes every uploaded texture with it.
  ++gGeneration;
}

Renderer* Renderer::current() { return gCurrent; }
uint64_t Renderer::generation() { return gGeneration; }

void Renderer::beginFrame(Size outputPixels, Color4B clearColor) {
  output_ = outputPixels;
  frame_ = Stats{};
  vertices_.clear();
  indices_.clear();
  batchTexture_.reset();
  clips_.clear();
  Size design = View::instance().getDesignSize();
  designToPixels_ = Affine{};
  designToPixels_.a = outputPixels.width / design.width;
  designToPixels_.d = -outputPixels.height / design.height;
  designToPixels_.ty = outputPixels.height;
  if (!sdl_) return;
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(sdl_);
}

void Renderer::endFrame() {
  flush();
  if (sdl_) SDL_RenderSetClipRect(sdl_, nullptr);
  clips_.clear();
  last_ = frame_;
}

void Renderer::drawScene(Scene* scene, Size outputPixels, Color4B clearColor) {
  beginFrame(outputPixels, clearColor);
  if (scene) scene->visit(this, designToPixels_, 255, Color3B{});
  endFrame();
}

bool Renderer::sameBatch(Texture* texture, BlendMode blend) const {
  return batchTexture_.get() == texture && batchBlend_ == blend;
}

void Renderer::drawQuad(Texture* texture, const Vertex corners[4], BlendMode blend) {
  float minX = corners[0].position.x, maxX = minX, minY = corners[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].position.x);
    maxX = std::max(maxX, corners[i].position.x);
    minY = std::min(minY, corners[i].position.y);
    maxY = std::max(maxY, corners[i].position.y);
  }
  if (clippedAway() || maxX < 0 || maxY < 0 || minX > output_.width || minY > output_.height) {
    ++frame_.culledQuads;
    return;
  }
  if (!sameBatch(texture, blend)) {
    flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quad, quad + 6);
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const int* indices,
                             size_t indexCount, BlendMode blend) {
  if (!vertices || vertexCount == 0 || !indices || indexCount < 3 || clippedAway()) return;
  if (!sameBatch(texture, blend)) {
    flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
  size_t usable = indexCount - indexCount % 3;
  for (size_t i = 0; i < usable; i += 3) {
    // A triangle pointing outside the given vertices is dropped, not drawn from garbage.
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    int n = static_cast<int>(vertexCount);
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    indices_.push_back(base + a);
    indices_.push_back(base + b);
    indices_.push_back(base + c);
  }
}

void Renderer::flush() {
  if (indices_.empty()) {
    vertices_.clear();
    return;
  }
  if (sdl_) {
    SDL_Texture* tex = nullptr;
    bool drawable = true;
    if (batchTexture_) {
      tex = batchTexture_->sdlTexture(sdl_);
      drawable = tex != nullptr;
      if (tex) SDL_SetTextureBlendMode(tex, sdlBlend(batchBlend_));
    } else {
      SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(batchBlend_));
    }
    if (drawable) {
      SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                         static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
      ++frame_.drawCalls;
      frame_.triangles += static_cast<int>(indices_.size() / 3);
    }
  }
  vertices_.clear();
  indices_.clear();
}

bool Renderer::clippedAway() const {
  if (clips_.empty()) return false;
  const Rect& r = clips_.back();
  return r.size.width < 0.5f || r.size.height < 0.5f;
}

void Renderer::applyClip() {
  if (!sdl_) return;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  SDL_Rect c{static_cast<int>(std::floor(r.minX())), static_cast<int>(std::floor(r.minY())),
             static_cast<int>(std::ceil(r.maxX()) - std::floor(r.minX())),
             static_cast<int>(std::ceil(r.maxY()) - std::floor(r.minY()))};
  // SDL reads an empty rectangle as "no clip"; an empty clip is handled
  // by dropping what is drawn inside it instead.
  if (c.w > 0 && c.h > 0) SDL_RenderSetClipRect(sdl_, &c);
}

void Renderer::pushClip(Rect pixels) {
  flush();
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(o.minX(), pixels.minX()), y0 = std::max(o.minY(), pixels.minY());
    float x1 = std::min(o.maxX(), pixels.maxX()), y1 = std::min(o.maxY(), pixels.maxY());
    pixels = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  }
  clips_.push_back(pixels);
  applyClip();
}

void Renderer::popClip() {
  flush();
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

}  // namespace eng
