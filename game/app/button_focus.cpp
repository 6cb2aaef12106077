/*
 * Lets the keyboard walk a dialog's buttons and press one. setButtons supplies the owner and the
 * list, onKey then activates the focused button or moves the focus, and a move draws a ring that
 * is created once and reused.
 */
#include "app/button_focus.h"

#include <algorithm>

#include "eng/render/draw_node.h"

namespace {
constexpr eng::Color4F kRingColor{1.0f, 0.85f, 0.3f, 1.0f};
constexpr float kRingWidth = 8;
constexpr float kRingMargin = 10;
// Above every part of a dialog.
constexpr int kRingZ = 100;
}  // namespace

void ButtonFocus::setButtons(eng::Node* owner, const std::vector<eng::MenuItem*>& buttons, size_t first) {
  owner_ = owner;
  buttons_.clear();
  index_ = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    // first counts nulls but index_ does not: for {a, null, b} and first 2, index_ becomes 1.
    if (i == first) index_ = buttons_.size();
    buttons_.push_back(buttons[i]);
  }
}

bool ButtonFocus::onKey(eng::KeyCode key) {
  if (buttons_.empty()) return false;
  switch (key) {
    case eng::KeyCode::Enter:
    case eng::KeyCode::Space: {
      eng::MenuItem* b = focused();
      // The key still counts as taken, so the dialog stops it from reaching the screen below.
      if (!b->isEnabled() || !b->isVisible()) return true;
      // The press may close the dialog and with it this focus.
      eng::RefPtr<eng::MenuItem> keep(b);
      b->activate();
      return true;
    }
    case eng::KeyCode::Tab:
    case eng::KeyCode::Right:
    case eng::KeyCode::Down:
      move(1);
      return true;
    case eng::KeyCode::TabBack:
    case eng::KeyCode::Left:
    case eng::KeyCode::Up:
      move(-1);
      return true;
    default:
      return false;
  }
}

void ButtonFocus::move(int delta) {
  // The first move only shows where the focus is.
  if (ringShown_) {
    const int n = static_cast<int>(buttons_.size());
    for (int i = 1; i <= n; ++i) {
      // Adding n keeps a backward step in range: from 0 of 3 with delta -1, the remainder -1
      // becomes 2. Hidden and disabled buttons are passed over, and the last try is the starting
      // button, so the search always ends.
      const size_t next = static_cast<size_t>(((static_cast<int>(index_) + delta * i) % n + n) % n);
      if (buttons_[next]->isVisible() && buttons_[next]->isEnabled()) {
        index_ = next;
        break;
      }
    }
  }
  ringShown_ = true;
  drawRing();
}

void ButtonFocus::hideRing() {
  ringShown_ = false;
  if (ring_) ring_->setVisible(false);
}

void ButtonFocus::drawRing() {
  if (!owner_) return;
  if (!ring_) {
    ring_ = eng::DrawNode::create(kRingWidth);
    ring_->setName("key_focus");
    owner_->addChild(ring_, kRingZ);
  }
  // The button's drawn rectangle, corner by corner into the owner's space.
  const eng::MenuItem* b = focused();
  const eng::Size s = b->getContentSize();
  // Inverted bounds, so the first corner replaces all four. Checking every corner keeps the box
  // right for a scaled or rotated button.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const eng::Vec2 c : {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height), eng::Vec2(s.width, s.height)}) {
    const eng::Vec2 p = owner_->convertToNodeSpace(b->convertToWorldSpace(c));
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  ring_->clear();
  ring_->drawRect({x0 - kRingMargin, y0 - kRingMargin}, {x1 + kRingMargin, y1 + kRingMargin}, kRingColor);
  ring_->setVisible(true);
}
