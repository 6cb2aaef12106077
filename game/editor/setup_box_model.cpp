/*
 * Makes one palette box for a slot, with its index and its picture cut from the tile sheet; the
 * caller fills in its code and home position.
 */
#include "editor/setup_box_model.h"

#include "editor/editor_rules.h"
#include "res/my_sprite.h"

namespace {
}

SetupBoxModel* SetupBoxModel::create(int slot) {
  auto* box = new SetupBoxModel();
  box->init();
  box->autorelease();
  box->paletteIndex = slot;
  MySprite::setTextureWithRect(box, Img::ToolTiles, getRectImg(slot));
  return box;
}

eng::Rect SetupBoxModel::getRectImg(int slot) {
  const core::RectF r = editor::paletteRect(slot);
  return eng::Rect(r.x, r.y, r.width, r.height);
}
