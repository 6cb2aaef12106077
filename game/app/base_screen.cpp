/*
 * Connects a screen to its current layer and to the touch and key listeners that live as long as
 * that layer is in the scene. The manager calls onCreate, onCreateLayer and setLayer, then
 * onLayerCreated once the layer may take input. When the layer leaves the scene, its exit callback
 * removes the listeners. Control requests made without a layer wait in pendingControl until
 * setLayer replays them.
 */
#include "app/base_screen.h"

#include "app/application_manager.h"
#include "eng/event/event_dispatcher.h"

namespace {
eng::EventDispatcher& dispatcher() { return eng::EventDispatcher::instance(); }
}  // namespace

BaseScreen::~BaseScreen() {
  releaseAni();
  unRegisterTouch();
  removeKeyListener();
  // The exit callback holds a raw pointer to this screen, so it is cut while the layer is still
  // known.
  if (layer) layer->setOnExitCallback(nullptr);
}

void BaseScreen::onCreate() {
  pendingControl = 0;
  keypadEnabled = false;
  backMode = -1;
  layer = nullptr;
}

BaseLayer* BaseScreen::onCreateLayer() { return BaseLayer::create(); }

void BaseScreen::setLayer(BaseLayer* l) {
  if (!l) {
    layer = nullptr;
    return;
  }
  // A layer already set is not replaced; callers pass null first to swap it.
  if (!layer) {
    layer = l;
    // Whatever removes the layer from the scene also removes our listeners.
    l->setOnExitCallback([this] { onDesTroyLayer(); });
  }
  if (pendingControl == 1) {
    enableControl();
  } else if (pendingControl == 2) {
    disableControl();
  }
  pendingControl = 0;
}

void BaseScreen::onLayerCreated() {
  if (pendingControl == 2) {
    unRegisterTouch();
    removeKeyListener();
  } else {
    registerTouch();
    setKeyPadEnable(true);
  }
  // Only an undecided backMode gets the default. A screen that set 0 beforehand keeps it, and
  // onBackPress then leaves that screen open.
  if (backMode == -1) backMode = 1;
}

void BaseScreen::onDesTroyLayer() {
  unRegisterTouch();
  removeKeyListener();
}

void BaseScreen::onDestroy() {
  layer = nullptr;
  releaseAni();
}

bool BaseScreen::coveredByDialog() const {
  const ApplicationManager* manager = ApplicationManager::current();
  return manager && manager->getCurrentScreen() == this && !manager->getDialogs().empty();
}

void BaseScreen::enableControl() {
  // A level built under an open dialog must not wake the board under it;
  // the last dialog to close enables the screen again.
  if (coveredByDialog()) return;
  if (!layer) {
    pendingControl = 1;
    return;
  }
  layer->enableControl();
  setKeyPadEnable(true);
  registerTouch();
}

void BaseScreen::disableControl() {
  if (!layer) {
    pendingControl = 2;
    return;
  }
  layer->disableControl();
  removeKeyListener();
  unRegisterTouch();
}

void BaseScreen::removeKeyListener() {
  if (keyListener) {
    dispatcher().removeEventListener(keyListener);
    keyListener->release();
    keyListener = nullptr;
  }
  keypadEnabled = false;
}

void BaseScreen::setKeyPadEnable(bool enable) {
  // Being marked enabled is not enough. Enabling without a layer sets the flag but makes no
  // listener, so a later call with a layer has to pass this check and create it.
  if (keypadEnabled == enable && (keyListener || !enable)) return;
  keypadEnabled = enable;
  if (keyListener) {
    dispatcher().removeEventListener(keyListener);
    keyListener->release();
    keyListener = nullptr;
  }
  if (!enable || !layer) return;
  keyListener = eng::EventListenerKeyboard::create();
  keyListener->retain();
  keyListener->onKeyPressed = [this](eng::KeyCode k, eng::Event* e) { onKeyPressed(k, e); };
  keyListener->onKeyReleased = [this](eng::KeyCode k, eng::Event* e) { onKeyReleased(k, e); };
  keyListener->onPointerMoved = [this] { onPointerMoved(); };
  dispatcher().addEventListenerWithSceneGraphPriority(keyListener, layer);
}

void BaseScreen::registerTouch() {
  if (touchListener || !layer) return;
  touchListener = eng::EventListenerTouchOneByOne::create();
  touchListener->retain();
  touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) {
    // While touch 3 is held, touch 4 is refused here; only a touch that onTouchBegan accepts
    // becomes the held one.
    if (heldTouch_ >= 0) return false;
    if (!onTouchBegan(t, e)) return false;
    heldTouch_ = t->getId();
    return true;
  };
  touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
  touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) {
    // Let go before the handler runs, since the handler may finish this screen and leave no object
    // to write to.
    touchDone(t);
    onTouchEnded(t, e);
  };
  touchListener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) {
    touchDone(t);
    onTouchCancelled(t, e);
  };
  dispatcher().addEventListenerWithSceneGraphPriority(touchListener, layer);
}

void BaseScreen::touchDone(eng::Touch* touch) {
  if (touch->getId() == heldTouch_) heldTouch_ = -1;
}

void BaseScreen::unRegisterTouch() {
  // The lift of a held touch no longer arrives once the listener is gone; a stale id would make
  // the next listener refuse every touch.
  heldTouch_ = -1;
  if (!touchListener) return;
  dispatcher().removeEventListener(touchListener);
  touchListener->release();
  touchListener = nullptr;
}

void BaseScreen::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (key == eng::KeyCode::Back || key == eng::KeyCode::Backspace) ApplicationManager::current()->onBackPress();
}

void BaseScreen::createAni() {
  // The four actions are made once per screen and kept until releaseAni; aniList owns the
  // references and the named pointers only borrow them.
  if (!aniList.empty()) return;
  aniShow = eng::MoveTo::create(0.15f, {0, 0});
  aniHideLeft = eng::MoveTo::create(0.15f, {-1080, 0});
  aniShowBack = eng::MoveTo::create(0.15f, {0, 0});
  aniHideRight = eng::MoveTo::create(0.15f, {1080, 0});
  for (eng::Action* a : {static_cast<eng::Action*>(aniShow), static_cast<eng::Action*>(aniHideLeft),
                         static_cast<eng::Action*>(aniShowBack), static_cast<eng::Action*>(aniHideRight)}) {
    a->retain();
    aniList.push_back(a);
  }
}

void BaseScreen::releaseAni() {
  for (eng::Action* a : aniList) a->release();
  aniList.clear();
  // Cleared together with the references, as finishCurrentScreen reads aniShow to choose between a
  // slide and an instant removal.
  aniShow = aniHideLeft = aniShowBack = aniHideRight = nullptr;
}

void BaseScreen::onStartAniShow(int type) {
  // Places the layer one 1080-wide screen to the left (type 1) or right (type 2) before its slide
  // to 0; other types leave it where it is.
  if (!layer) return;
  if (type == 2) layer->setPositionX(1080);
  if (type == 1) layer->setPositionX(-1080);
}

void BaseScreen::finish() { ApplicationManager::current()->finishScreen(this); }
