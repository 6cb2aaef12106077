/*
 * Grows the button by scaleSelect over 0.1 s when pressed and shrinks it back on release. Both
 * actions carry kZoomTag, so each can find and stop the other, and both work from the stored rest
 * scale.
 */
#include "app/menu_item_label_ex.h"

#include "eng/time/actions.h"

MenuItemLabelEx* MenuItemLabelEx::create(eng::Node* face, Callback callback) {
  auto* item = new MenuItemLabelEx();
  if (!item->initWithFace(face, std::move(callback))) {
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

void MenuItemLabelEx::setScale(float x, float y) {
  eng::MenuItemLabel::setScale(x, y);
  restScaleX = x;
  restScaleY = y;
}

void MenuItemLabelEx::selected() {
  if (!isEnabled()) return;
  eng::MenuItemLabel::selected();
  // A zoom caught midway must not become the rest scale: at 1.1 with a rest of 1, growth would end
  // at 1.32 instead of 1.2.
  if (eng::Action* zoom = getActionByTag(kZoomTag)) {
    // A shrink-back still running: grow again from the rest scale, not from here.
    stopAction(zoom);
  } else {
    restScaleX = getScaleX();
    restScaleY = getScaleY();
  }
  eng::Action* grow = eng::ScaleTo::create(0.1f, restScaleX * scaleSelect, restScaleY * scaleSelect);
  grow->setTag(kZoomTag);
  runAction(grow);
}

void MenuItemLabelEx::unselected() {
  if (!isEnabled()) return;
  eng::MenuItemLabel::unselected();
  stopActionByTag(kZoomTag);
  eng::Action* back = eng::ScaleTo::create(0.1f, restScaleX, restScaleY);
  back->setTag(kZoomTag);
  runAction(back);
}

void MenuItemLabelEx::activate() {
  if (!isEnabled()) return;
  // Snaps back to rest before the base class handles the activation.
  stopAllActions();
  setScaleX(restScaleX);
  setScaleY(restScaleY);
  eng::MenuItemLabel::activate();
}
