#pragma once
// A box of the board editor's palette: the slot's picture from the editor's
// tile sheet, the cell code it places and where it rests in the palette.
#include "eng/render/sprite.h"

class SetupBoxModel : public eng::Sprite {
 public:
  static SetupBoxModel* create(int slot);
  const char* kind() const override { return "SetupBoxModel"; }

  // The slot's rectangle in the editor's tile sheet.
  static eng::Rect getRectImg(int slot);

  int paletteIndex = 0;
  int code = 0;
  eng::Vec2 homePosition;

 public:
  SetupBoxModel() = default;
};
