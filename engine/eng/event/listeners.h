#pragma once
// Listeners hold the callbacks; the dispatcher decides who is asked first.
#include <functional>
#include <map>

#include "eng/base/ref.h"
#include "eng/event/touch.h"

namespace eng {

class Node;

class EventListener : public Ref {
 public:
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  Node* getTarget() const { return target_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isRegistered() const { return registered_; }

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* target_ = nullptr;  // scene-graph priority when set
  int fixedPriority_ = 0;
  uint64_t order_ = 0;
};

// Touches are offered one at a time; a listener claims a touch by returning
// true from onTouchBegan and then receives its moves and its end.
class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
  // A swallowing listener that claims a touch hides it from listeners below.
  void setSwallowTouches(bool on) { swallow_ = on; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::map<int, bool> claimed_;  // touch id -> claimed by this listener
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  std::function<void(KeyCode, Event*)> onKeyPressed, onKeyReleased;
  // The mouse moved with no button down (see EventDispatcher::pointerMoved).
  std::function<void()> onPointerMoved;
};

}  // namespace eng
