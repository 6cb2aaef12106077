#include "eng/render/sprite.h"

#include <algorithm>
#include <cmath>

#include "eng/base/log.h"
#include "eng/render/texture_cache.h"

namespace eng {

void makeQuad(Vertex out[4], const Affine& w, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
              float v1, Color4B color) {
  // Local y grows upwards while texture v grows downwards: the bottom edge
  // (y0) samples v1.
  const float bx = w.a * x0 + w.c * y0 + w.tx, by = w.b * x0 + w.d * y0 + w.ty;
  const float ex = w.a * (x1 - x0), ey = w.b * (x1 - x0);  // along local x
  const float fx = w.c * (y1 - y0), fy = w.d * (y1 - y0);  // along local y
  out[0] = {{bx, by}, color, {u0, v1}};
  out[1] = {{bx + ex, by + ey}, color, {u1, v1}};
  out[2] = {{bx + ex + fx, by + ey + fy}, color, {u1, v0}};
  out[3] = {{bx + fx, by + fy}, color, {u0, v0}};
}

Color4B displayedColor4B(const Node& node) {
  Color3B c = node.getDisplayedColor();
  return {c.r, c.g, c.b, node.getDisplayedOpacity()};
}

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) {
    log("sprite %s: no picture", path.c_str());
    return nullptr;
  }
  return createWithTexture(t);
}

Sprite* Sprite::create(const std::string& path, const Rect& rect) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) {
    log("sprite %s: no picture", path.c_str());
    return nullptr;
  }
  return createWithTexture(t, rect);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  if (!texture) {
    log("sprite: no texture");
    return nullptr;
  }
  return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) {
    log("sprite: no texture");
    return nullptr;
  }
  auto* s = new Sprite();
  if (!s->initWithTexture(texture, rect)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    log("sprite: no sprite frame");
    return nullptr;
  }
  return createWithTexture(frame->getTexture(), frame->getRect());
}

bool Sprite::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
  init();
  texture_ = texture;
  setTextureRect(rect);
  return true;
}

void Sprite::setTexture(Texture* texture) {
  texture_ = texture;
  if (!texture) return;
  Rect r = rect_.size.width > 0 || rect_.size.height > 0 ? rect_ : Rect(Vec2(), texture->getContentSize());
  setTextureRect(r);
}

void Sprite::setTexture(const std::string& path) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) {
    log("sprite %s: no picture; keeping the old one", path.c_str());
    return;
  }
  setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = texture_ ? clampRectToTexture(rect, texture_.get()) : rect;
  if (texture_ && !(rect_ == rect))
    log("sprite: rectangle (%g, %g, %g, %g) lies outside %s; clamped", rect.minX(), rect.minY(), rect.size.width,
        rect.size.height, texture_->getName().c_str());
  setContentSize(rect_.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  texture_ = frame->getTexture();
  setTextureRect(frame->getRect());
}

SpriteFrame* Sprite::getSpriteFrame() const {
  return texture_ ? SpriteFrame::createWithTexture(texture_.get(), rect_) : nullptr;
}

void Sprite::draw(Renderer* renderer, const Affine& world) {
  if (!renderer || !texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
  float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
  float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  const Color4B color = displayedColor4B(*this);
  Vertex q[4];
  Rect out;
  const float w = size_.width, h = size_.height;
  if (!fillsMargins_ || w <= 0 || h <= 0 || !outputInLocal(*renderer, world, out)) {
    makeQuad(q, world, 0, 0, w, h, u0, v0, u1, v1, color);
    renderer->drawQuad(texture_.get(), q, blend_);
    return;
  }
  // Each neighbour is the picture mirrored across the shared edge, so the
  // seams match pixel for pixel. Every copy is cut to the output: the
  // software renderer mishandles mirrored triangles reaching far past it.
  // A runaway aspect is held to a few copies.
  constexpr int kMostCopies = 8;
  const int i0 = std::max(-kMostCopies, static_cast<int>(std::floor(out.minX() / w)));
  const int i1 = std::min(kMostCopies, static_cast<int>(std::ceil(out.maxX() / w)) - 1);
  const int j0 = std::max(-kMostCopies, static_cast<int>(std::floor(out.minY() / h)));
  const int j1 = std::min(kMostCopies, static_cast<int>(std::ceil(out.maxY() / h)) - 1);
  for (int j = std::min(j0, 0); j <= std::max(j1, 0); ++j) {
    for (int i = std::min(i0, 0); i <= std::max(i1, 0); ++i) {
      const bool mirrorX = (i % 2) != 0, mirrorY = (j % 2) != 0;
      // The picture itself is drawn whole, as without margins.
      const bool itself = i == 0 && j == 0;
      const float x0 = itself ? 0 : std::max(out.minX(), i * w), x1 = itself ? w : std::min(out.maxX(), (i + 1) * w);
      const float y0 = itself ? 0 : std::max(out.minY(), j * h), y1 = itself ? h : std::min(out.maxY(), (j + 1) * h);
      if (x1 <= x0 || y1 <= y0) continue;
      // Where a local x or y falls in the picture, counted from its left or
      // bottom (a mirrored copy counts from the other side).
      auto u = [&](float x) {
        float f = x / w - static_cast<float>(i);
        if (mirrorX) f = 1 - f;
        return u0 + (u1 - u0) * f;
      };
      auto v = [&](float y) {
        float f = y / h - static_cast<float>(j);
        if (mirrorY) f = 1 - f;
        // The texture's v runs down the picture while local y runs up.
        return v1 + (v0 - v1) * f;
      };
      // A mirrored copy goes down the software renderer's triangle path,
      // which breaks down on large triangles (a copy half a window wide
      // and the window's height, as while a screen slides in): it is drawn
      // in pieces of at most kPiece output pixels a side.
      constexpr float kPiece = 256;
      const int nx = itself ? 1 : std::max(1, static_cast<int>(std::ceil((x1 - x0) * std::fabs(world.a) / kPiece)));
      const int ny = itself ? 1 : std::max(1, static_cast<int>(std::ceil((y1 - y0) * std::fabs(world.d) / kPiece)));
      for (int b = 0; b < ny; ++b) {
        const float ya = y0 + (y1 - y0) * b / ny, yb = b + 1 == ny ? y1 : y0 + (y1 - y0) * (b + 1) / ny;
        for (int a = 0; a < nx; ++a) {
          const float xa = x0 + (x1 - x0) * a / nx, xb = a + 1 == nx ? x1 : x0 + (x1 - x0) * (a + 1) / nx;
          makeQuad(q, world, xa, ya, xb, yb, u(xa), v(yb), u(xb), v(ya), color);
          renderer->drawQuad(texture_.get(), q, blend_);
        }
      }
    }
  }
}

bool outputInLocal(const Renderer& renderer, const Affine& world, Rect& out) {
  if (world.b != 0 || world.c != 0 || world.a == 0 || world.d == 0) return false;
  const Size px = renderer.outputSize();
  const Affine back = world.inverse();
  // Two pixels beyond every edge: the triangle path leaves a cut exactly on
  // the last pixel's edge undrawn.
  constexpr float kBeyond = 2;
  const Vec2 p = back.apply({-kBeyond, -kBeyond}), q = back.apply({px.width + kBeyond, px.height + kBeyond});
  out = Rect(std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y));
  return true;
}

}  // namespace eng
