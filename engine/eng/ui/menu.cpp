/*
 * Follows one finger at a time and turns it into selection and activation of items. onEnter
 * registers the touch listener and onExit removes it; in between, touchBegan claims a finger by
 * storing its id in trackedTouch_, and the later handlers ignore other ids. They share selected_,
 * the item currently pressed, and itemForTouch, which finds what lies under the finger.
 */
#include "eng/ui/menu.h"

#include "eng/event/event_dispatcher.h"
#include "eng/ui/hit_test.h"

namespace eng {

Menu* Menu::create() { return makeAutoreleased<Menu>(); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  Menu* m = create();
  if (!m) return nullptr;
  int z = 0;
  for (MenuItem* item : items) {
    // Later items get a higher z and so win where items overlap; nulls use up no z, so {a, null,
    // b} gives a 0 and b 1.
    if (item) m->addChild(item, z++);
  }
  return m;
}

bool Menu::init() {
  Layer::init();
  // The menu sits at the origin and fades and tints its items with it.
  setPosition(0, 0);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

Menu::~Menu() {
  // The listener's callbacks capture this as a raw pointer, so it must leave the dispatcher before
  // the menu dies.
  if (listener_) EventDispatcher::instance().removeEventListener(listener_.get());
}

void Menu::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!on && selected_) {
    selected_->unselected();
    selected_.reset();
  }
}

MenuItem* Menu::itemForTouch(Vec2 world) const {
  const auto& kids = getChildren();
  // The reverse walk meets the topmost item first only if the children are in z order.
  const_cast<Menu*>(this)->sortAllChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->hitTest(world)) return item;
  }
  return nullptr;
}

void Menu::onEnter() {
  Layer::onEnter();
  if (listener_) return;
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Menu::onExit() {
  if (listener_) {
    EventDispatcher::instance().removeEventListener(listener_.get());
    listener_.reset();
  }
  if (selected_) {
    selected_->unselected();
    selected_.reset();
  }
  trackedTouch_ = -1;
  Layer::onExit();
}

bool Menu::touchBegan(Touch* touch) {
  // -1 means no finger is tracked; a second finger is refused until the first is done.
  if (!enabled_ || trackedTouch_ != -1 || !isNodeShown(this)) return false;
  MenuItem* item = itemForTouch(touch->getLocation());
  if (!item) return false;
  trackedTouch_ = touch->getId();
  selected_ = item;
  item->selected();
  return true;
}

void Menu::touchMoved(Touch* touch) {
  if (touch->getId() != trackedTouch_) return;
  MenuItem* item = enabled_ ? itemForTouch(touch->getLocation()) : nullptr;
  if (item == selected_.get()) return;
  if (selected_) selected_->unselected();
  selected_ = item;
  if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
  if (touch->getId() != trackedTouch_) return;
  trackedTouch_ = -1;
  // The callback may release the menu or the item, so both are held until this returns; the
  // tracking state is cleared before activate in case it re-enters.
  RefPtr<Menu> keep(this);
  RefPtr<MenuItem> item = selected_;
  selected_.reset();
  if (!item) return;
  item->unselected();
  // A menu switched off while the finger was down does not fire, nor does
  // a finger lifted off the item.
  if (enabled_ && item->isEnabled() && itemForTouch(touch->getLocation()) == item.get()) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
  if (touch->getId() != trackedTouch_) return;
  trackedTouch_ = -1;
  if (selected_) selected_->unselected();
  selected_.reset();
}

}  // namespace eng
