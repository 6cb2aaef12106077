/*
 * Maps between design units and pixels with one scale and one centring, so that drawing and input
 * agree. fitScale picks the scale, designToPixels builds the transform from it, and
 * framePointToDesign inverts that same transform. The setters ignore sizes that are not positive,
 * which keeps the divisions away from zero.
 */
#include "eng/base/view.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace eng {

View& View::instance() {
  static View view;
  return view;
}

void View::setFrameSize(Size frame) {
  if (frame.width > 0 && frame.height > 0) frame_ = frame;
}

void View::setDesignResolutionSize(Size design) {
  if (design.width > 0 && design.height > 0) design_ = design;
}

float View::fitScale(Size pixels) const {
  if (pixels.width <= 0 || pixels.height <= 0) return 1;
  return std::min(pixels.width / design_.width, pixels.height / design_.height);
}

// Design y grows upwards and pixel y downwards, hence the negative d and a ty at the design
// frame's bottom edge. A 1920 x 1080 output gives s = 0.5625, tx = 656.25 and ty = 1080.
Affine View::designToPixels(Size pixels) const {
  const float s = fitScale(pixels);
  Affine m;
  m.a = s;
  m.d = -s;
  m.tx = (pixels.width - design_.width * s) / 2;
  m.ty = pixels.height - (pixels.height - design_.height * s) / 2;
  return m;
}

Size View::getVisibleSize() const {
  const float s = fitScale(frame_);
  return {frame_.width / s, frame_.height / s};
}

Vec2 View::getVisibleOrigin() const {
  const Size visible = getVisibleSize();
  return {(design_.width - visible.width) / 2, (design_.height - visible.height) / 2};
}

Vec2 View::framePointToDesign(float px, float py) const {
  const Affine m = designToPixels(frame_);
  return {(px - m.tx) / m.a, (py - m.ty) / m.d};
}

}  // namespace eng
