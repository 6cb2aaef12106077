#pragma once
// A screen is a controller, not a node: it builds a fresh layer each time it
// becomes the top screen and forgets it when covered or finished, so all
// visual state is rebuilt from the screen's own data.
#include <vector>

#include "app/base_layer.h"
#include "eng/event/listeners.h"
#include "eng/time/actions.h"

class BaseScreen : public eng::Ref {
 public:
  ~BaseScreen() override;

  virtual void onUpdate(float dt) {}
  virtual void enableControl();
  virtual void disableControl();
  virtual void onCreate();
  virtual BaseLayer* onCreateLayer();
  virtual void onLayerCreated();
  virtual void onDesTroyLayer();
  virtual void onDestroy();
  virtual void onBannerShowHide(int) {}
  // One finger at a time: while the screen holds a touch, a second one is
  // not offered to it until the first lifts (a touchscreen laptop gives
  // every finger its own touch).
  virtual bool onTouchBegan(eng::Touch* touch, eng::Event* event) { return true; }
  virtual void onTouchMoved(eng::Touch* touch, eng::Event* event) {}
  virtual void onTouchEnded(eng::Touch* touch, eng::Event* event) {}
  virtual void onTouchCancelled(eng::Touch* touch, eng::Event* event) {}
  virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);
  virtual void onKeyPressed(eng::KeyCode key, eng::Event* event) {}
  // The mouse moved with no button down.
  virtual void onPointerMoved() {}

  void setLayer(BaseLayer* layer);
  BaseLayer* getLayer() const { return layer; }
  void setKeyPadEnable(bool enable);
  void registerTouch();
  void unRegisterTouch();
  // A dialog of the running application covers this screen, which then
  // takes no touch or key until the last dialog closes.
  bool coveredByDialog() const;
  void createAni();
  void onStartAniShow(int type);
  void finish();

  eng::MoveTo* aniShow = nullptr;
  eng::MoveTo* aniHideLeft = nullptr;
  eng::MoveTo* aniShowBack = nullptr;
  eng::MoveTo* aniHideRight = nullptr;
  eng::EventListenerTouchOneByOne* touchListener = nullptr;
  eng::EventListenerKeyboard* keyListener = nullptr;
  bool keypadEnabled = false;
  int backMode = -1;
  BaseLayer* layer = nullptr;
  std::vector<eng::Action*> aniList;
  int pendingControl = 0;  // 0 none, 1 enable requested, 2 disable requested

 protected:
  BaseScreen() = default;

 private:
  void releaseAni();
  void removeKeyListener();
  void touchDone(eng::Touch* touch);

  int heldTouch_ = -1;  // id of the touch the screen holds, -1 when none
};
