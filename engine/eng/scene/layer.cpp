/*
 * Sizes a container to the design area and forwards key and pointer events to its virtual handlers
 * while the keypad is enabled. A non-null keyListener_ is the enabled state itself.
 */
#include "eng/scene/layer.h"

#include "eng/base/view.h"
#include "eng/event/event_dispatcher.h"

namespace eng {

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

// The listener's callbacks capture this, so it has to be unregistered before the layer goes.
Layer::~Layer() { setKeypadEnabled(false); }

bool Layer::init() {
  // Position places the layer's origin, while scaling and rotation still pivot on its centre.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(View::instance().getDesignSize());
  return true;
}

void Layer::setKeypadEnabled(bool on) {
  if (on == (keyListener_ != nullptr)) return;
  if (!on) {
    EventDispatcher::instance().removeEventListener(keyListener_);
    keyListener_->release();
    keyListener_ = nullptr;
    return;
  }
  keyListener_ = EventListenerKeyboard::create();
  keyListener_->retain();
  keyListener_->onKeyPressed = [this](KeyCode k, Event* e) { onKeyPressed(k, e); };
  keyListener_->onKeyReleased = [this](KeyCode k, Event* e) { onKeyReleased(k, e); };
  keyListener_->onPointerMoved = [this] { onPointerMoved(); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(keyListener_, this);
}

}  // namespace eng
