#pragma once
// A full-screen container with overridable touch and key handlers. The
// keypad, once enabled, delivers key events to the layer's own handlers.
#include "eng/event/listeners.h"
#include "eng/scene/node.h"

namespace eng {

class Layer : public Node {
 public:
  static Layer* create();
  ~Layer() override;
  bool init() override;
  const char* kind() const override { return "Layer"; }

  virtual bool onTouchBegan(Touch* touch, Event* event) { return false; }
  virtual void onTouchMoved(Touch* touch, Event* event) {}
  virtual void onTouchEnded(Touch* touch, Event* event) {}
  virtual void onTouchCancelled(Touch* touch, Event* event) {}
  virtual void onKeyPressed(KeyCode key, Event* event) {}
  virtual void onKeyReleased(KeyCode key, Event* event) {}
  // The mouse moved with no button down (keypad enabled).
  virtual void onPointerMoved() {}

  void setKeypadEnabled(bool on);
  bool isKeypadEnabled() const { return keyListener_ != nullptr; }

 public:
  Layer() = default;

 protected:

 private:
  EventListenerKeyboard* keyListener_ = nullptr;
};

}  // namespace eng
