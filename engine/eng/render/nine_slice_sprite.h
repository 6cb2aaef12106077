#pragma once
// A picture cut into a 3 × 3 grid that stretches to any content size: the
// four corners keep their pixel size, the edges stretch along one axis, the
// centre along both. The cap insets name the centre cell as a rectangle in
// the picture rectangle's own pixels (origin top-left), so (15, 15, 10, 10)
// on a 40 × 40 picture leaves corners of 15 × 15 on every side. When the
// content is smaller than the two corners together, the corners shrink in
// proportion (there is nothing else to give).
#include <string>

#include "eng/render/sprite.h"

namespace eng {

class NineSliceSprite : public Node {
 public:
  // An empty or zero cap inset rectangle takes the centre third of the picture.
  static NineSliceSprite* create(const std::string& path, const Rect& rect, const Rect& capInsets);
  static NineSliceSprite* create(const std::string& path, const Rect& capInsets);
  static NineSliceSprite* createWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets);
  static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

  bool initWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets);
  const char* kind() const override { return "NineSliceSprite"; }

  void setCapInsets(const Rect& insets);
  const Rect& getCapInsets() const { return insets_; }
  // The picture rectangle keeps its insets; the content size stays.
  void setSpriteFrame(SpriteFrame* frame);
  void setTexture(Texture* texture, const Rect& rect);
  Texture* getTexture() const { return texture_.get(); }
  const Rect& getTextureRect() const { return rect_; }
  Size getOriginalSize() const { return rect_.size; }
  // Alias of setContentSize, the size the grid stretches to.
  void setPreferredSize(Size s) { setContentSize(s); }

  void draw(Renderer* renderer, const Affine& world) override;

 public:
  NineSliceSprite() = default;

 private:
  Rect usableInsets() const;

  RefPtr<Texture> texture_;
  Rect rect_;
  Rect insets_;
};

}  // namespace eng
