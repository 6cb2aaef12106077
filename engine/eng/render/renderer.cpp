#include "eng/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "eng/base/view.h"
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
  SDL_RendererInfo info;
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  fills_.clear();
  batchTexture_.reset();
  clips_.clear();
  designToPixels_ = View::instance().designToPixels(outputPixels);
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
  return fills_.empty() && batchTexture_.get() == texture && batchBlend_ == blend;
}

bool Renderer::opaqueFill(Texture* texture, const Vertex q[4], BlendMode blend, PixelRect& out) const {
  if (!software_ || texture || (blend != BlendMode::Alpha && blend != BlendMode::Opaque)) return false;
  for (int i = 1; i < 4; ++i) {
    const Color4B& c = q[i].color;
    if (c.r != q[0].color.r || c.g != q[0].color.g || c.b != q[0].color.b || c.a != q[0].color.a) return false;
  }
  if (q[0].color.a != 255) return false;
  auto whole = [](float v, int& out) {
    const float r = std::round(v);
    if (std::fabs(v - r) > 1e-3f || std::fabs(r) > 1e7f) return false;
    out = static_cast<int>(r);
    return true;
  };
  int x[4], y[4];
  for (int i = 0; i < 4; ++i)
    if (!whole(q[i].position.x, x[i]) || !whole(q[i].position.y, y[i])) return false;
  const bool alongX = x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[0];
  const bool alongY = y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[0];
  if (!alongX && !alongY) return false;
  const int x0 = std::min(x[0], x[2]), x1 = std::max(x[0], x[2]);
  const int y0 = std::min(y[0], y[2]), y1 = std::max(y[0], y[2]);
  if (x1 <= x0 || y1 <= y0) return false;
  out = PixelRect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

void Renderer::addFill(const PixelRect& rect, Color4B color) {
  const bool same = !fills_.empty() && fillColor_.r == color.r && fillColor_.g == color.g &&
                    fillColor_.b == color.b && fillColor_.a == color.a;
  if (!same) {
    flush();
    fillColor_ = color;
  }
  fills_.push_back(rect);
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
  ++frame_.sprites;
  PixelRect fill;
  if (opaqueFill(texture, corners, blend, fill)) {
    addFill(fill, corners[0].color);
    return;
  }
  if (!sameBatch(texture, blend)) {
    flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
  }
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), corners, corners + 4);
  if (software_) adjustForSoftwareRects(&vertices_[static_cast<size_t>(base)], texture);
  const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  indices_.insert(indices_.end(), quad, quad + 6);
}

void Renderer::adjustForSoftwareRects(Vertex* q, const Texture* texture) const {
  // SDL's software renderer turns an axis-aligned textured quad into a
  // rectangle copy, and that path is exact only for the plain case: a quad
  // listed from its top-left corner whose texture is neither mirrored nor
  // turned. Listed from another corner it loses a texel row, and a quarter
  // turn comes out mirrored. So such quads are listed from the top-left, and
  // the mirrored or turned ones are moved off the axis by a hundredth of a
  // pixel, which sends them down the (correct) triangle path. The texture
  // rectangle is also nudged by a hair into its texels so that cutting it
  // down to whole texels never loses one (SDL refuses coordinates outside
  // [0, 1]; an edge at 1 is exact anyway).
  if (!texture) return;
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
  const Vec2 p0 = q[0].position, p1 = q[1].position, p2 = q[2].position, p3 = q[3].position;
  const bool axisAligned = (same(p0.x, p1.x) && same(p1.y, p2.y) && same(p2.x, p3.x) && same(p3.y, p0.y)) ||
                           (same(p0.y, p1.y) && same(p1.x, p2.x) && same(p2.y, p3.y) && same(p3.x, p0.x));
  // Turned quads take the triangle path anyway.
  if (!axisAligned) return;
  // The rectangle copy cuts its position and its size to whole pixels each
  // on its own, so two pieces meeting at a fractional edge (the slices of a
  // panel at a window's odd scale) leave a pixel between them. Edges put on
  // whole pixels first come out the same for both neighbours.
  for (int i = 0; i < 4; ++i) {
    q[i].position.x = std::round(q[i].position.x);
    q[i].position.y = std::round(q[i].position.y);
  }
  if (same(q[0].position.x, q[2].position.x) || same(q[0].position.y, q[2].position.y)) return;
  const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
  float uMax = q[0].uv.x, vMax = q[0].uv.y;
  for (int i = 1; i < 4; ++i) {
    uMax = std::max(uMax, q[i].uv.x);
    vMax = std::max(vMax, q[i].uv.y);
  }
  for (int i = 0; i < 4; ++i) {
    q[i].uv.x = std::min(1.0f, q[i].uv.x + (q[i].uv.x == uMax ? 0.004f : 0.002f) / tw);
    q[i].uv.y = std::min(1.0f, q[i].uv.y + (q[i].uv.y == vMax ? 0.004f : 0.002f) / th);
  }
  int first = 0;
  for (int i = 1; i < 4; ++i) {
    if (q[i].position.x + q[i].position.y < q[first].position.x + q[first].position.y) first = i;
  }
  if (first) {
    Vertex copy[4] = {q[0], q[1], q[2], q[3]};
    for (int i = 0; i < 4; ++i) q[i] = copy[(first + i) % 4];
  }
  float uMin = q[0].uv.x, vMin = q[0].uv.y;
  for (int i = 1; i < 4; ++i) {
    uMin = std::min(uMin, q[i].uv.x);
    vMin = std::min(vMin, q[i].uv.y);
  }
  if (q[0].uv.x != uMin || q[0].uv.y != vMin) q[1].position.x += 0.01f;
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const int* indices,
                             size_t indexCount, BlendMode blend) {
  if (!vertices || vertexCount == 0 || !indices || indexCount < 3 || clippedAway()) return;
  ++frame_.sprites;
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
  if (!fills_.empty()) {
    if (sdl_) {
      static_assert(sizeof(PixelRect) == sizeof(SDL_Rect), "PixelRect must match SDL_Rect");
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
      SDL_RenderFillRects(sdl_, reinterpret_cast<const SDL_Rect*>(fills_.data()), static_cast<int>(fills_.size()));
      ++frame_.drawCalls;
      frame_.triangles += static_cast<int>(fills_.size()) * 2;
    }
    fills_.clear();
  }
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
