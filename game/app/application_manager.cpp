/*
 * Runs navigation over two stacks, screens and dialogs, plus two queues for screens whose layers
 * are still sliding out. Each entry in these four lists owns one reference to its object, so a
 * push goes with a retain and a removal with a release. Switching pushes a screen and builds its
 * layer; finishing pops one and has the screen below build its layer again. Slides end in
 * callbacks that empty the queues in first-in, first-out order. topNode follows the layer or
 * dialog on top and steers the back key.
 */
#include "app/application_manager.h"

#include <algorithm>

#include "res/text_ids.h"
#include "res/res.h"
#include "app/toast.h"
#include "eng/base/log.h"
#include "eng/platform/store.h"
#include "eng/render/layer_color.h"

std::vector<ApplicationManager*>& ApplicationManager::live() {
  static std::vector<ApplicationManager*> managers;
  return managers;
}

ApplicationManager::ApplicationManager() { live().push_back(this); }

// Only gives back the references the lists hold; onDestroy is not called here, which is why
// closeAll has to run first when screens need their teardown. The entry is erased by value because
// managers may die in another order than they were built.
ApplicationManager::~ApplicationManager() {
  for (BaseScreen* s : screens) s->release();
  for (BaseDialog* d : dialogs) d->release();
  for (BaseScreen* s : hidingScreens) s->release();
  for (BaseScreen* s : finishingScreens) s->release();
  std::vector<ApplicationManager*>& managers = live();
  managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

bool ApplicationManager::init() {
  if (!eng::Scene::init()) return false;
  schedule([this](float dt) { update(dt); }, 0.025f, "manager_tick");
  return true;
}

void ApplicationManager::update(float dt) {
  if (currentScreen) currentScreen->onUpdate(dt);
  // The store keeps what it could not write and tries again; the player
  // should still know before closing the game.
  if (eng::Store::instance().takeSaveTrouble()) Toast::show(this, Res::getString(text_id::kCannotSave), 2.5f);
}

void ApplicationManager::switchScreen(BaseScreen* screen) { switchScreenWithAni(screen, -1, true); }
void ApplicationManager::switchScreenWithAni(BaseScreen* screen) { switchScreenWithAni(screen, 1, true); }

void ApplicationManager::switchScreenWithAni(BaseScreen* screen, int type, bool create) {
  if (!screen) return;
  // Type -1 swaps at once. The covered screen loses its layer but stays on the stack, ready to
  // build a new one when it is uncovered.
  if (type == -1) {
    if (currentScreen) {
      if (BaseLayer* old = currentScreen->getLayer()) removeChild(old, true);
      currentScreen->setLayer(nullptr);
    }
    currentScreen = screen;
    if (create) screen->onCreate();
    BaseLayer* layer = screen->onCreateLayer();
    topNode = layer;
    screen->setLayer(layer);
    screen->retain();
    screens.push_back(screen);
    addChild(layer);
    screen->onLayerCreated();
    return;
  }

  screen->createAni();
  BaseLayer* oldLayer = nullptr;
  if (currentScreen) {
    // This extra reference belongs to the queue and is separate from the stack's own, so the
    // screen survives being finished while its layer still slides.
    currentScreen->retain();
    hidingScreens.push_back(currentScreen);
    oldLayer = currentScreen->getLayer();
  }
  currentScreen = screen;
  if (create) screen->onCreate();
  BaseLayer* layer = screen->onCreateLayer();
  topNode = layer;
  // setLayer adopts a layer only when the screen has none, so the old pointer is cleared first.
  screen->setLayer(nullptr);
  screen->setLayer(layer);
  screen->retain();
  screens.push_back(screen);
  addChild(layer);
  if (oldLayer) {
    oldLayer->runAction(eng::Sequence::create(screen->aniHideRight,
                                              eng::CallFunc::create([this, oldLayer] { endAniHide(oldLayer); })));
  }
  layer->stopAllActions();
  // Type 1 puts the new layer at x = -1080, from where it slides to 0 while the old one leaves for
  // +1080. Input starts only in endAniShow, after the slide and a 0.1 s pause.
  screen->onStartAniShow(type);
  layer->runAction(eng::Sequence::create(screen->aniShow, eng::DelayTime::create(0.1f),
                                         eng::CallFunc::create([this, screen] { endAniShow(screen); })));
}

void ApplicationManager::endAniHide(BaseLayer* oldLayer) {
  // Keep the layer alive until the end of this step: removing it may drop the last reference.
  eng::RefPtr<BaseLayer> keep(oldLayer);
  removeChild(oldLayer, true);
  if (hidingScreens.empty()) return;
  BaseScreen* s = hidingScreens.front();
  hidingScreens.erase(hidingScreens.begin());
  // The hidden screen may have become current again during the slide and hold a new layer, which
  // must not be forgotten here.
  if (s && s != currentScreen) s->setLayer(nullptr);
  if (s) s->release();
}

void ApplicationManager::endAniShow(BaseScreen* screen) {
  // A screen covered during its slide has no layer any more, and so must not register listeners.
  if (screen->getLayer()) screen->onLayerCreated();
}

void ApplicationManager::finishCurrentScreen() {
  eng::Action* showBack = nullptr;
  if (currentScreen) {
    BaseScreen* s = currentScreen;
    BaseLayer* layer = s->getLayer();
    // aniShow is set only by createAni, so a screen that slid in also slides out, and its
    // onDestroy waits for endAniFinish. One shown at once is torn down at once.
    if (s->aniShow) {
      showBack = s->aniShowBack;
      // Keep the slide-in action alive even when the screen goes before the slide ends.
      if (showBack) showBack->retain();
      s->retain();
      finishingScreens.push_back(s);
      if (layer) {
        layer->runAction(eng::Sequence::create(s->aniHideLeft, eng::CallFunc::create([this] { endAniFinish(); })));
      }
    } else {
      if (layer) removeChild(layer, true);
      s->setLayer(nullptr);
      s->onDestroy();
    }
    if (topNode == layer) topNode = nullptr;
    // Relies on currentScreen being the back of the stack. The release below drops the stack's
    // reference; a sliding screen lives on through the one finishingScreens took.
    screens.pop_back();
    currentScreen = nullptr;
    s->release();
  }
  if (!screens.empty()) {
    BaseScreen* top = screens.back();
    currentScreen = top;
    BaseLayer* layer = top->onCreateLayer();
    top->setLayer(nullptr);
    top->setLayer(layer);
    addChild(layer);
    topNode = layer;
    if (!showBack) {
      top->onLayerCreated();
    } else {
      layer->stopAllActions();
      // Type 2 starts the uncovered layer at x = +1080, so it follows the finished one, which
      // leaves towards -1080.
      top->onStartAniShow(2);
      layer->runAction(eng::Sequence::create(showBack, eng::DelayTime::create(0.1f),
                                             eng::CallFunc::create([this, top] { endAniShow(top); })));
    }
  }
  if (showBack) showBack->release();
}

void ApplicationManager::endAniFinish() {
  eng::log("endAniFinish");
  if (finishingScreens.empty()) return;
  BaseScreen* s = finishingScreens.front();
  finishingScreens.erase(finishingScreens.begin());
  if (!s) return;
  if (BaseLayer* layer = s->getLayer()) removeChild(layer, true);
  s->setLayer(nullptr);
  s->onDestroy();
  s->release();
}

void ApplicationManager::finishScreen(BaseScreen* screen) {
  if (!screen) return;
  if (screen == currentScreen) {
    finishCurrentScreen();
    return;
  }
  for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
    if (*it == screen) {
      screen->onDestroy();
      // A reverse iterator's base() points one element further on. With screens [A, B, C] and it
      // at B, it.base() is C and std::next(it).base() is B, the one to erase.
      screens.erase(std::next(it).base());
      screen->release();
      return;
    }
  }
}

eng::Node* ApplicationManager::createDimLayer() const {
  // Over the margins too: a screen of another aspect is dimmed edge to edge.
  auto* dim = eng::LayerColor::create(eng::Color4B{0, 0, 0, 209}, 1080, 1920);
  dim->setFillsMargins(true);
  return dim;
}

void ApplicationManager::addDialog(BaseDialog* dialog) {
  if (!dialog) return;
  // The dim layer comes with the first dialog and is shared by later ones, which only switch off
  // the dialog they cover.
  if (dialogs.empty()) {
    if (currentScreen) currentScreen->disableControl();
    addChild(createDimLayer(), kDimZ, kDimTag);
  } else {
    dialogs.back()->disableControl();
  }
  dialog->retain();
  dialogs.push_back(dialog);
  topNode = dialog;
  addChild(dialog, kDialogZ);
}

void ApplicationManager::removeDialog(BaseDialog* dialog) {
  if (dialogs.empty() || !dialog) return;
  eng::RefPtr<BaseDialog> keep(dialog);
  removeChild(dialog, true);
  if (dialogs.back() == dialog) {
    // Popped before anything is enabled: BaseScreen::enableControl refuses while the dialog list
    // is not empty.
    dialogs.pop_back();
    dialog->release();
    if (!dialogs.empty()) {
      topNode = dialogs.back();
      dialogs.back()->enableControl();
    } else if (currentScreen) {
      topNode = currentScreen->getLayer();
      currentScreen->enableControl();
      removeChildByTag(kDimTag, true);
    }
    return;
  }
  // A dialog below the top just leaves the list; the top one keeps control and the dim layer
  // stays.
  auto it = std::find(dialogs.begin(), dialogs.end(), dialog);
  if (it != dialogs.end()) {
    dialogs.erase(it);
    dialog->release();
  }
}

void ApplicationManager::closeAll() {
  while (!dialogs.empty()) {
    BaseDialog* d = dialogs.back();
    dialogs.pop_back();
    removeChild(d, true);
    d->release();
  }
  removeChildByTag(kDimTag, true);
  auto takeDown = [this](BaseScreen* s) {
    if (BaseLayer* layer = s->getLayer()) removeChild(layer, true);
    s->setLayer(nullptr);
    s->onDestroy();
    s->release();
  };
  // Screens sliding out after a finish are off the stack already; screens
  // sliding out under a new one are still on it and only held once more.
  std::vector<BaseScreen*> pending;
  // Swapped into a local list so that an onDestroy reaching back into the manager cannot disturb
  // the loop.
  pending.swap(finishingScreens);
  for (BaseScreen* s : pending) takeDown(s);
  pending.clear();
  pending.swap(hidingScreens);
  for (BaseScreen* s : pending) s->release();
  while (!screens.empty()) {
    BaseScreen* s = screens.back();
    screens.pop_back();
    takeDown(s);
  }
  currentScreen = nullptr;
  topNode = nullptr;
}

void ApplicationManager::onBackPress() {
  if (!topNode) return;
  if (!dialogs.empty() && topNode == dialogs.back()) {
    // A dialog that may not be cancelled still uses up the key, so the screen below does not
    // close.
    if (dialogs.back()->iscancel) removeDialog(dialogs.back());
    return;
  }
  // The last screen on the stack is never closed by the back key.
  if (screens.size() > 1 && screens.back()->backMode == 1) finishCurrentScreen();
}
