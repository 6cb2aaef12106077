#pragma once
// Delivers touches and keys to listeners. Scene-graph listeners are ordered
// by how their nodes are drawn: the node drawn on top is asked first. Fixed
// priority listeners with a negative priority come before them, positive ones
// after. Listeners whose node is not in the running scene are skipped.
#include <vector>

#include "eng/base/ref_ptr.h"
#include "eng/event/listeners.h"

namespace eng {

class Node;

class EventDispatcher {
 public:
  static EventDispatcher& instance();

  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(const Node* node);
  void removeAll();
  size_t listenerCount() const;
  bool hasListener(const EventListener* listener) const;

  // Touch phases (the director feeds these from the window or a script).
  void touchBegan(Touch* touch);
  void touchMoved(Touch* touch);
  void touchEnded(Touch* touch);
  void touchCancelled(Touch* touch);
  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);
  // The mouse moved with no button down: keyboard listeners that show a key
  // focus learn that the pointer leads again.
  void pointerMoved();

  void setEnabled(bool on) { enabled_ = on; }
  // The scene whose drawing order ranks scene-graph listeners; the director
  // sets it when it changes scenes (not owned).
  void setSceneRoot(Node* root) { sceneRoot_ = root; }

 private:
  enum class Phase { Moved, Ended, Cancelled };
  std::vector<EventListener*> ordered(bool touch) const;
  void finishTouch(Touch* touch, Phase phase);
  void dispatchKey(KeyCode key, bool pressed);

  std::vector<RefPtr<EventListener>> listeners_;
  uint64_t counter_ = 0;
  bool enabled_ = true;
  Node* sceneRoot_ = nullptr;
};

}  // namespace eng
