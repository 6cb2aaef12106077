/*
 * Draws a picture as up to nine quads, so it can be stretched without distorting its corners. The
 * create functions all lead to createWithTexture and initWithTexture, which store the clamped
 * picture rectangle, the insets as given and a starting content size. Each draw then works out the
 * usable centre cell anew, derives matching source and destination grid lines from it and hands
 * the non-empty cells to the renderer.
 */
#include "eng/render/nine_slice_sprite.h"

#include <algorithm>

#include "eng/base/log.h"
#include "eng/render/texture_cache.h"

namespace eng {

NineSliceSprite* NineSliceSprite::create(const std::string& path, const Rect& rect, const Rect& capInsets) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) {
    log("nine-slice sprite %s: no picture", path.c_str());
    return nullptr;
  }
  return createWithTexture(t, rect, capInsets);
}

NineSliceSprite* NineSliceSprite::create(const std::string& path, const Rect& capInsets) {
  Texture* t = TextureCache::instance().addImage(path);
  if (!t) {
    log("nine-slice sprite %s: no picture", path.c_str());
    return nullptr;
  }
  return createWithTexture(t, Rect(Vec2(), t->getContentSize()), capInsets);
}

NineSliceSprite* NineSliceSprite::createWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets) {
  if (!texture) {
    log("nine-slice sprite: no texture");
    return nullptr;
  }
  auto* s = new NineSliceSprite();
  s->initWithTexture(texture, rect, capInsets);
  s->autorelease();
  return s;
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!frame) {
    log("nine-slice sprite: no sprite frame");
    return nullptr;
  }
  return createWithTexture(frame->getTexture(), frame->getRect(), capInsets);
}

bool NineSliceSprite::initWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets) {
  setAnchorPoint({0.5f, 0.5f});
  setTexture(texture, rect);
  setCapInsets(capInsets);
  // Must follow setTexture, which may have clamped rect_; setTexture itself leaves the content
  // size alone, so a later picture swap keeps the stretched size.
  setContentSize(rect_.size);
  return true;
}

void NineSliceSprite::setTexture(Texture* texture, const Rect& rect) {
  texture_ = texture;
  rect_ = clampRectToTexture(rect, texture);
  if (texture && !(rect_ == rect))
    log("nine-slice sprite: rectangle (%g, %g, %g, %g) lies outside %s; clamped", rect.minX(), rect.minY(),
        rect.size.width, rect.size.height, texture->getName().c_str());
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame) setTexture(frame->getTexture(), frame->getRect());
}

// Stored unchecked: usableInsets fits them to the current rect_ at draw time, so insets and
// picture may be set in either order.
void NineSliceSprite::setCapInsets(const Rect& insets) { insets_ = insets; }

Rect NineSliceSprite::usableInsets() const {
  const float w = rect_.size.width, h = rect_.size.height;
  Rect c = insets_;
  // All four values must be zero or less to get the thirds; (15, 15, 0, 0) still counts as a
  // position and ends up with a one-pixel centre at 15.
  if (c.size.width <= 0 && c.size.height <= 0 && c.origin.x <= 0 && c.origin.y <= 0) {
    c = Rect(w / 3, h / 3, w / 3, h / 3);
  }
  // Keep the centre cell inside the picture whatever the insets say.
  float x0 = std::clamp(c.minX(), 0.0f, w), y0 = std::clamp(c.minY(), 0.0f, h);
  // Using x0 and y0 as lower bounds keeps the far edge from crossing the near one, so no width or
  // height comes out negative.
  float x1 = std::clamp(c.maxX(), x0, w), y1 = std::clamp(c.maxY(), y0, h);
  // A centre of no width would leave a gap when stretched: give it one pixel.
  if (x1 - x0 < 1 && w >= 1) {
    // Stepping back from x1 keeps the pixel inside the picture: with w = 40 and x0 = 40, x1 stays
    // 40 and x0 becomes 39.
    x1 = std::min(w, x0 + 1);
    x0 = x1 - 1;
  }
  if (y1 - y0 < 1 && h >= 1) {
    y1 = std::min(h, y0 + 1);
    y0 = y1 - 1;
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void NineSliceSprite::draw(Renderer* renderer, const Affine& world) {
  if (!renderer || !texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  if (size_.width <= 0 || size_.height <= 0) return;
  const Rect c = usableInsets();
  const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());

  // Source columns and rows in picture pixels (rows from the top).
  const float sx[4] = {0, c.minX(), c.maxX(), rect_.size.width};
  const float sy[4] = {0, c.minY(), c.maxY(), rect_.size.height};
  // Cap sizes on screen: left/right and top/bottom, shrunk together when
  // the content is too small for both.
  float left = sx[1], right = sx[3] - sx[2], top = sy[1], bottom = sy[3] - sy[2];
  // On a 40-pixel picture with caps of 15 and a content width of 20, k is 20 / 30, so each cap
  // shrinks to 10 and the middle column has no width left.
  if (left + right > size_.width && left + right > 0) {
    float k = size_.width / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > size_.height && top + bottom > 0) {
    float k = size_.height / (top + bottom);
    top *= k;
    bottom *= k;
  }
  // Destination columns (local x) and rows (local y, from the top edge down).
  const float dx[4] = {0, left, size_.width - right, size_.width};
  // Local y grows upwards while sy counts down from the top, so these values descend: height 100
  // with caps of 15 gives 100, 85, 15, 0.
  const float dyTop[4] = {size_.height, size_.height - top, bottom, 0};

  const Color4B color = displayedColor4B(*this);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float x0 = dx[col], x1 = dx[col + 1];
      float yTop = dyTop[row], yBottom = dyTop[row + 1];
      if (x1 - x0 <= 0 || yTop - yBottom <= 0) continue;
      // An inset touching the picture's border leaves a cap without source pixels, and that cell
      // is skipped.
      if (sx[col + 1] - sx[col] <= 0 || sy[row + 1] - sy[row] <= 0) continue;
      // The grid lines are relative to rect_, so its origin is added before dividing by the whole
      // texture's size: rect_ at x 100, a line at 15 and a 200-pixel texture give 0.575.
      float u0 = (rect_.minX() + sx[col]) / tw, u1 = (rect_.minX() + sx[col + 1]) / tw;
      float v0 = (rect_.minY() + sy[row]) / th, v1 = (rect_.minY() + sy[row + 1]) / th;
      Vertex q[4];
      makeQuad(q, world, x0, yBottom, x1, yTop, u0, v0, u1, v1, color);
      renderer->drawQuad(texture_.get(), q);
    }
  }
}

}  // namespace eng
