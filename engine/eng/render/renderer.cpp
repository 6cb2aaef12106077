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

// How far a draw looks back for a batch of its kind: a frame has a few
// dozen batches, and each draw passed over costs a box test.
constexpr size_t kLookBackBatches = 16;
constexpr size_t kLookBackDraws = 96;

// A triangle's edge pixels are touched on either side of its outline, so two
// boxes count as overlapping within a pixel of each other.
bool overlaps(const float a[4], const float b[4]) {
  return a[0] <= b[2] + 1 && b[0] <= a[2] + 1 && a[1] <= b[3] + 1 && b[1] <= a[3] + 1;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {
  SDL_RendererInfo info;
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  for (size_t i = 0; i < pending_; ++i) batches_[i].texture.reset();
  pending_ = 0;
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

Renderer::Batch& Renderer::batchFor(Texture* texture, BlendMode blend, bool fill, Color4B fillColor, const Box& box) {
  const auto corners = [](const Box& b) { return &b.minX; };
  const size_t oldest = pending_ > kLookBackBatches ? pending_ - kLookBackBatches : 0;
  size_t looked = 0;
  Batch* join = nullptr;
  for (size_t i = pending_; i > oldest; --i) {
    Batch& b = batches_[i - 1];
    const bool sameKind = fill ? b.fill && b.fillColor.r == fillColor.r && b.fillColor.g == fillColor.g &&
                                     b.fillColor.b == fillColor.b && b.fillColor.a == fillColor.a
                               : !b.fill && b.texture.get() == texture && b.blend == blend;
    // The draw may move in front of this batch only when it touches none of
    // the batch's pixels; the earliest batch of its kind it can reach is the
    // one it joins, which leaves the later ones free for the draws that
    // have to stay behind something.
    bool clear = true;
    if (overlaps(corners(b.all), corners(box))) {
      looked += b.items.size();
      if (looked > kLookBackDraws) clear = false;
      for (size_t k = 0; clear && k < b.items.size(); ++k) clear = !overlaps(corners(b.items[k]), corners(box));
    }
    if (sameKind) join = &b;
    if (!clear) break;
  }
  if (join) {
    Batch& b = *join;
    b.all = Box{std::min(b.all.minX, box.minX), std::min(b.all.minY, box.minY), std::max(b.all.maxX, box.maxX),
                std::max(b.all.maxY, box.maxY)};
    b.items.push_back(box);
    return b;
  }
  if (pending_ == batches_.size()) batches_.emplace_back();
  Batch& b = batches_[pending_++];
  b.texture = texture;
  b.blend = blend;
  b.fill = fill;
  b.fillColor = fillColor;
  b.vertices.clear();
  b.indices.clear();
  b.rects.clear();
  b.items.assign(1, box);
  b.all = box;
  return b;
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
    const Box box{float(fill.x), float(fill.y), float(fill.x + fill.w), float(fill.y + fill.h)};
    batchFor(nullptr, blend, true, corners[0].color, box).rects.push_back(fill);
    return;
  }
  Vertex quad[4] = {corners[0], corners[1], corners[2], corners[3]};
  if (software_) adjustForSoftwareRects(quad, texture);
  Box box{quad[0].position.x, quad[0].position.y, quad[0].position.x, quad[0].position.y};
  for (const Vertex& v : quad) {
    box.minX = std::min(box.minX, v.position.x);
    box.minY = std::min(box.minY, v.position.y);
    box.maxX = std::max(box.maxX, v.position.x);
    box.maxY = std::max(box.maxY, v.position.y);
  }
  Batch& b = batchFor(texture, blend, false, Color4B{}, box);
  const int base = static_cast<int>(b.vertices.size());
  b.vertices.insert(b.vertices.end(), quad, quad + 4);
  const int order[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
  b.indices.insert(b.indices.end(), order, order + 6);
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
  Box box{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y};
  for (size_t i = 1; i < vertexCount; ++i) {
    box.minX = std::min(box.minX, vertices[i].position.x);
    box.minY = std::min(box.minY, vertices[i].position.y);
    box.maxX = std::max(box.maxX, vertices[i].position.x);
    box.maxY = std::max(box.maxY, vertices[i].position.y);
  }
  Batch& batch = batchFor(texture, blend, false, Color4B{}, box);
  std::vector<int>& out = batch.indices;
  int base = static_cast<int>(batch.vertices.size());
  batch.vertices.insert(batch.vertices.end(), vertices, vertices + vertexCount);
  size_t usable = indexCount - indexCount % 3;
  for (size_t i = 0; i < usable; i += 3) {
    // A triangle pointing outside the given vertices is dropped, not drawn from garbage.
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    int n = static_cast<int>(vertexCount);
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    out.push_back(base + a);
    out.push_back(base + b);
    out.push_back(base + c);
  }
}

void Renderer::flush() {
  for (size_t i = 0; i < pending_; ++i) send(batches_[i]);
  pending_ = 0;
}

void Renderer::send(Batch& b) {
  if (b.fill) {
    if (sdl_ && !b.rects.empty()) {
      static_assert(sizeof(PixelRect) == sizeof(SDL_Rect), "PixelRect must match SDL_Rect");
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, b.fillColor.r, b.fillColor.g, b.fillColor.b, b.fillColor.a);
      SDL_RenderFillRects(sdl_, reinterpret_cast<const SDL_Rect*>(b.rects.data()), static_cast<int>(b.rects.size()));
      ++frame_.drawCalls;
      frame_.triangles += static_cast<int>(b.rects.size()) * 2;
    }
  } else if (sdl_ && !b.indices.empty()) {
    SDL_Texture* tex = nullptr;
    bool drawable = true;
    if (b.texture) {
      tex = b.texture->sdlTexture(sdl_);
      drawable = tex != nullptr;
      if (tex) SDL_SetTextureBlendMode(tex, sdlBlend(b.blend));
    } else {
      SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(b.blend));
    }
    if (drawable) {
      SDL_RenderGeometry(sdl_, tex, reinterpret_cast<const SDL_Vertex*>(b.vertices.data()),
                         static_cast<int>(b.vertices.size()), b.indices.data(), static_cast<int>(b.indices.size()));
      ++frame_.drawCalls;
      frame_.triangles += static_cast<int>(b.indices.size() / 3);
    }
  }
  b.texture.reset();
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
