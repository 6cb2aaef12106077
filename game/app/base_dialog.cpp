/*
 * Keeps a dialog's input tied to its time in the scene: entering registers the touch listener and
 * keypad, and leaving drops the listener again. Showing and dismissing go through the current
 * ApplicationManager, which must exist by then and which calls enableControl and disableControl as
 * dialogs cover and uncover each other.
 */
#include "app/base_dialog.h"

#include "app/application_manager.h"
#include "eng/event/event_dispatcher.h"

BaseDialog::~BaseDialog() { unRegisterTouch(); }

bool BaseDialog::init() {
  if (!BaseLayer::init()) return false;
  iscancel = true;
  return true;
}

void BaseDialog::onEnter() {
  BaseLayer::onEnter();
  registerTouch();
  setKeypadEnabled(true);
}

void BaseDialog::onExit() {
  BaseLayer::onExit();
  unRegisterTouch();
}

void BaseDialog::enableControl() {
  BaseLayer::enableControl();
  setKeypadEnabled(true);
}

void BaseDialog::disableControl() {
  BaseLayer::disableControl();
  setKeypadEnabled(false);
}

// No key goes past the top dialog: the screen under it must not act on one
// as well, whether the focus took it or not.
void BaseDialog::onKeyPressed(eng::KeyCode key, eng::Event* event) {
  focus.onKey(key);
  if (event) event->stopPropagation();
}

void BaseDialog::show() { ApplicationManager::current()->addDialog(this); }
void BaseDialog::dismiss() { ApplicationManager::current()->removeDialog(this); }

void BaseDialog::registerTouch() {
  // A second call keeps the existing listener, so touches are not delivered twice.
  if (touchListener) return;
  touchListener = eng::EventListenerTouchOneByOne::create();
  // The dialog holds its own reference, given back in unRegisterTouch.
  touchListener->retain();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
  touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
  touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
  touchListener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
  eng::EventDispatcher::instance().addEventListenerWithSceneGraphPriority(touchListener, this);
}

void BaseDialog::unRegisterTouch() {
  // Both onExit and the destructor come here, so the second call must find nothing to do.
  if (!touchListener) return;
  eng::EventDispatcher::instance().removeEventListener(touchListener);
  touchListener->release();
  touchListener = nullptr;
}
