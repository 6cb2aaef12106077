/*
 * Draws a node-sized rectangle in one colour, without a texture. The colour is kept in the node's
 * own colour and opacity, so draw() uses the displayed values. With fillsMargins_ set, the
 * rectangle grows to cover the output as well.
 */
#include "eng/render/layer_color.h"

#include <algorithm>

#include "eng/base/view.h"
#include "eng/render/renderer.h"
#include "eng/render/sprite.h"

namespace eng {

LayerColor* LayerColor::create() { return makeAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(Color4B color) {
  // The design size is read once, here; the layer does not follow later changes to it.
  Size s = View::instance().getDesignSize();
  return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  auto* l = new LayerColor();
  l->initWithColor(color, width, height);
  l->autorelease();
  return l;
}

bool LayerColor::init() {
  Size s = View::instance().getDesignSize();
  return initWithColor({0, 0, 0, 0}, s.width, s.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
  Layer::init();
  setColor4B(color);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::setColor4B(Color4B c) {
  setColor({c.r, c.g, c.b});
  setOpacity(c.a);
}

void LayerColor::draw(Renderer* renderer, const Affine& world) {
  // An empty or fully transparent layer submits no quad.
  if (!renderer || size_.width <= 0 || size_.height <= 0 || displayedOpacity_ == 0) return;
  Vertex q[4];
  Rect out(0, 0, size_.width, size_.height);
  // For a width of 960 and an output from -100 to 1060, the result starts at -100 and is 1160
  // wide.
  if (fillsMargins_ && outputInLocal(*renderer, world, out)) {
    // Never less than its own rectangle, which may reach past the output.
    out = Rect(std::min(out.minX(), 0.0f), std::min(out.minY(), 0.0f),
               std::max(out.maxX(), size_.width) - std::min(out.minX(), 0.0f),
               std::max(out.maxY(), size_.height) - std::min(out.minY(), 0.0f));
  }
  makeQuad(q, world, out.minX(), out.minY(), out.maxX(), out.maxY(), 0, 0, 1, 1, displayedColor4B(*this));
  renderer->drawQuad(nullptr, q);
}

}  // namespace eng
