/*
 * Gives a menu its touch targets: a press flag, a guarded callback and a rectangle to hit. The
 * label variant derives that rectangle from its face, a child node that callers may move or scale
 * freely, so fitToFace runs again before each hit test and each draw instead of tracking changes.
 */
#include "eng/ui/menu_item.h"

#include "eng/base/log.h"
#include "eng/ui/hit_test.h"

namespace eng {

MenuItem* MenuItem::create(Callback callback) {
  auto* item = new MenuItem();
  item->initWithCallback(std::move(callback));
  item->autorelease();
  return item;
}

bool MenuItem::initWithCallback(Callback callback) {
  setAnchorPoint({0.5f, 0.5f});
  // A faded or tinted item fades or tints its face.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  callback_ = std::move(callback);
  return true;
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove the item (a dialog closing itself).
  RefPtr<MenuItem> keep(this);
  // Running a copy lets the callback replace or clear callback_ without destroying the function
  // being executed.
  Callback cb = callback_;
  cb(this);
}

bool MenuItem::hitTest(Vec2 world) const { return nodeContainsWorldPoint(this, world); }

MenuItemLabel* MenuItemLabel::create(Node* face, Callback callback) {
  if (!face) {
    log("menu item: no face node");
    return nullptr;
  }
  auto* item = new MenuItemLabel();
  item->initWithFace(face, std::move(callback));
  item->autorelease();
  return item;
}

bool MenuItemLabel::initWithFace(Node* face, Callback callback) {
  initWithCallback(std::move(callback));
  setFace(face);
  return true;
}

void MenuItemLabel::setFace(Node* face) {
  if (face == face_) return;
  if (face_) removeChild(face_, true);
  face_ = nullptr;
  if (!face) return;
  // The old face is already gone here, so refusing a parented face leaves the item without one.
  if (face->getParent()) {
    log("menu item: the face already has a parent; not used");
    return;
  }
  face_ = face;
  addChild(face);
  fitToFace();
}

// Shifts the face so its bounding box starts at (0, 0), then copies the box size: a box at (-50,
// -20) sized 100x40 moves the face by (50, 20) and makes the item 100x40.
void MenuItemLabel::fitToFace() const {
  if (!face_) return;
  auto* self = const_cast<MenuItemLabel*>(this);
  Rect box = face_->getBoundingBox();
  if (box.origin.x != 0 || box.origin.y != 0) face_->setPosition(face_->getPosition() - box.origin);
  if (!(box.size == size_)) self->setContentSize(box.size);
}

void MenuItemLabel::onChildrenChanged() {
  // The face removed from outside: forget it rather than keep a stale pointer.
  if (face_ && face_->getParent() != this) face_ = nullptr;
}

bool MenuItemLabel::hitTest(Vec2 world) const {
  fitToFace();
  return MenuItem::hitTest(world);
}

void MenuItemLabel::visit(Renderer* renderer, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) {
  fitToFace();
  MenuItem::visit(renderer, parentWorld, parentOpacity, parentColor);
}

}  // namespace eng
