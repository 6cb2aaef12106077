/*
 * Builds autoreleased frames that pair a texture with a rectangle inside it. The path overloads
 * fetch the texture through the shared cache and end in createWithTexture, which clamps the
 * rectangle to the picture and logs when that changed it. A missing texture gives null, while a
 * bad rectangle still gives a frame.
 */
#include "eng/render/sprite_frame.h"

#include <algorithm>

#include "eng/base/log.h"
#include "eng/render/texture_cache.h"

namespace eng {

Rect clampRectToTexture(const Rect& rect, const Texture* texture) {
  if (!texture) return Rect();
  float w = static_cast<float>(texture->getPixelsWide()), h = static_cast<float>(texture->getPixelsHigh());
  float x0 = std::clamp(rect.minX(), 0.0f, w), y0 = std::clamp(rect.minY(), 0.0f, h);
  // The far edges are clamped from x0 and y0 upward, so the size cannot go negative: on a texture
  // 100 wide, x from 120 to 150 gives x0 = x1 = 100 and width 0.
  float x1 = std::clamp(rect.maxX(), x0, w), y1 = std::clamp(rect.maxY(), y0, h);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

SpriteFrame* SpriteFrame::create(const std::string& path) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) return nullptr;
  return createWithTexture(t, Rect(Vec2(), t->getContentSize()));
}

SpriteFrame* SpriteFrame::create(const std::string& path, const Rect& rect) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) return nullptr;
  return createWithTexture(t, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect) {
  if (!texture) {
    log("sprite frame: no texture");
    return nullptr;
  }
  Rect clamped = clampRectToTexture(rect, texture);
  if (!(clamped == rect))
    log("sprite frame: rectangle (%g, %g, %g, %g) lies outside %s (%dx%d); clamped", rect.minX(), rect.minY(),
        rect.size.width, rect.size.height, texture->getName().c_str(), texture->getPixelsWide(),
        texture->getPixelsHigh());
  auto* f = new SpriteFrame();
  f->texture_ = texture;
  f->rect_ = clamped;
  f->autorelease();
  return f;
}

}  // namespace eng
