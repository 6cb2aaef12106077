#pragma once
// The content layer of a screen or a dialog: full screen at the origin. Its
// opacity reaches its direct children only, and it can switch the menus and
// scroll views below it on and off.
#include "eng/scene/layer.h"

class BaseLayer : public eng::Layer {
 public:
  static BaseLayer* create();
  bool init() override;
  const char* kind() const override { return "BaseLayer"; }

  virtual void enableControl();
  virtual void disableControl();
  // Switches menus and scroll views on or off from `node` down, visiting
  // children while depth is not negative.
  virtual void setControl(eng::Node* node, bool enabled, int depth);

  void onEnter() override;
  void onExit() override;
  void setOpacity(uint8_t value) override;
  uint8_t getOpacity() const override { return opacity_; }
};
