#pragma once
// The keyboard's focus among a dialog's buttons: Enter or Space presses the
// focused one (the default button until the focus moves), Tab and the arrow
// keys move the focus and show it as a ring around the button. The mouse
// moving hides the ring again; Enter still presses what was focused.
#include <vector>

#include "eng/event/touch.h"
#include "eng/ui/menu_item.h"

namespace eng {
class DrawNode;
class Node;
}  // namespace eng

class ButtonFocus {
 public:
  // The buttons in the order Tab visits them (nulls are skipped), all drawn
  // under `owner`, which holds the ring; `first` is the default button.
  void setButtons(eng::Node* owner, const std::vector<eng::MenuItem*>& buttons, size_t first = 0);
  // Enter, Space, Tab, shift+tab and the arrows: true when the key was taken.
  bool onKey(eng::KeyCode key);
  void hideRing();

  eng::MenuItem* focused() const { return buttons_.empty() ? nullptr : buttons_[index_]; }
  bool ringShown() const { return ringShown_; }

 private:
  void move(int delta);
  void drawRing();

  eng::Node* owner_ = nullptr;
  std::vector<eng::MenuItem*> buttons_;  // children of owner_'s tree
  size_t index_ = 0;
  eng::DrawNode* ring_ = nullptr;        // a child of owner_
  bool ringShown_ = false;
};
