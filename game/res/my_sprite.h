#pragma once
// The one way the game turns an image index into a texture, sprite, sprite
// frame or nine-slice sprite. Pictures stored inside containers are cut out
// and their headers restored before they decode. The game names its
// pictures by Img; the plain index forms serve callers that hold a number.
#include "eng/render/nine_slice_sprite.h"
#include "eng/render/sprite.h"
#include "eng/render/sprite_frame.h"
#include "eng/render/texture.h"
#include "res/asset_list.h"

class MySprite {
 public:
  static eng::Texture* getTexttureCacle(int index);
  static eng::Sprite* create(int index);
  static eng::Sprite* create(int index, const eng::Rect& rect);
  static eng::SpriteFrame* createSpriteFrame(int index, const eng::Rect& rect);
  static eng::NineSliceSprite* createUiScale(const eng::Rect& capInsets, int index);
  static eng::NineSliceSprite* createUiScale(int index, const eng::Rect& rect, const eng::Rect& capInsets);
  static void setTexture(eng::Sprite* sprite, int index);
  static void setTextureWithRect(eng::Sprite* sprite, int index, const eng::Rect& rect);

  static eng::Texture* getTexttureCacle(Img img) { return getTexttureCacle(assetIndex(img)); }
  static eng::Sprite* create(Img img) { return create(assetIndex(img)); }
  static eng::Sprite* create(Img img, const eng::Rect& rect) { return create(assetIndex(img), rect); }
  static eng::SpriteFrame* createSpriteFrame(Img img, const eng::Rect& rect) {
    return createSpriteFrame(assetIndex(img), rect);
  }
  static eng::NineSliceSprite* createUiScale(const eng::Rect& capInsets, Img img) {
    return createUiScale(capInsets, assetIndex(img));
  }
  static eng::NineSliceSprite* createUiScale(Img img, const eng::Rect& rect, const eng::Rect& capInsets) {
    return createUiScale(assetIndex(img), rect, capInsets);
  }
  static void setTexture(eng::Sprite* sprite, Img img) { setTexture(sprite, assetIndex(img)); }
  static void setTextureWithRect(eng::Sprite* sprite, Img img, const eng::Rect& rect) {
    setTextureWithRect(sprite, assetIndex(img), rect);
  }
};
