#pragma once
// The one way the game turns an image index into a texture, sprite, sprite
// frame or nine-slice sprite. Pictures stored inside containers are cut out
// and their headers restored before they decode.
#include "eng/render/nine_slice_sprite.h"
#include "eng/render/sprite.h"
#include "eng/render/sprite_frame.h"
#include "eng/render/texture.h"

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
};
