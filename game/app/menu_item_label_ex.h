#pragma once
// A menu button that grows while pressed. X and Y are handled apart, so a
// face fitted with unequal scales keeps its proportions while it grows.
#include "eng/ui/menu_item.h"

class MenuItemLabelEx : public eng::MenuItemLabel {
 public:
  static constexpr int kZoomTag = 0xC0C0A;

  static MenuItemLabelEx* create(eng::Node* face, Callback callback);
  const char* kind() const override { return "MenuItemLabelEx"; }

  using eng::MenuItem::setScale;
  void setScale(float x, float y) override;
  void activate() override;
  void selected() override;
  void unselected() override;
  void setScaleSelect(float factor) { scaleSelect = factor; }

  float restScaleX = 1.0f;
  float restScaleY = 1.0f;
  float scaleSelect = 1.2f;
};
