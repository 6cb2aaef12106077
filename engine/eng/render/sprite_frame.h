#pragma once
// A rectangle of a texture: what a sprite shows and what a frame animation
// steps through. Rectangles are in texture pixels, origin at the top-left.
#include <string>

#include "eng/base/geometry.h"
#include "eng/base/ref.h"
#include "eng/base/ref_ptr.h"
#include "eng/render/texture.h"

namespace eng {

class SpriteFrame : public Ref {
 public:
  // The whole picture, or a rectangle of it; null (logged) when the picture
  // cannot be loaded.
  static SpriteFrame* create(const std::string& path);
  static SpriteFrame* create(const std::string& path, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect);

  Texture* getTexture() const { return texture_.get(); }
  const Rect& getRect() const { return rect_; }
  Size getOriginalSize() const { return rect_.size; }

 private:
  SpriteFrame() = default;
  RefPtr<Texture> texture_;
  Rect rect_;
};

// Clamps a rectangle to the picture so a bad rectangle never reads outside it.
Rect clampRectToTexture(const Rect& rect, const Texture* texture);

}  // namespace eng
