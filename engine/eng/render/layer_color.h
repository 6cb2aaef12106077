#pragma once
// A layer filled with one colour; its opacity is the colour's alpha.
#include "eng/scene/layer.h"

namespace eng {

class LayerColor : public Layer {
 public:
  static LayerColor* create();  // transparent black, full design size
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);
  bool init() override;
  bool initWithColor(Color4B color, float width, float height);
  const char* kind() const override { return "LayerColor"; }

  void setColor4B(Color4B c);
  // A full-screen backdrop or shade: it reaches out over the margins of a
  // screen of another aspect, whatever its own size.
  void setFillsMargins(bool on) { fillsMargins_ = on; }
  bool fillsMargins() const { return fillsMargins_; }

  void draw(Renderer* renderer, const Affine& world) override;

 public:
  LayerColor() = default;

 private:
  bool fillsMargins_ = false;
};

}  // namespace eng
