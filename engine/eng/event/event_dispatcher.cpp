/*
 * Keeps the registered listeners and hands touches, keys and pointer moves to them in a freshly
 * computed order. Each dispatch numbers the scene's nodes, sorts the matching listeners and holds
 * references to them while handlers run, since a handler may add or remove listeners. A touch is
 * claimed when a listener's began handler returns true; later phases go only to listeners holding
 * a claim on that touch id. The dispatcher keeps plain pointers to nodes, so a node's listeners
 * must be removed before it is destroyed.
 */
#include "eng/event/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "eng/scene/node.h"
#include "eng/scene/scene.h"

namespace eng {
namespace {

// Numbers the running scene's nodes in drawing order (later = drawn above).
void numberNodes(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
  // Children must be sorted by z first, as the loop stops at the first one that is not negative.
  // For leaf children at z -1, 0 and 2 the numbers are 0 for the first, 1 for the node itself,
  // then 2 and 3.
  node->sortAllChildren();
  const auto& kids = node->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberNodes(kids[i], order, next);
  order[node] = next++;
  for (; i < kids.size(); ++i) numberNodes(kids[i], order, next);
}

}  // namespace

EventDispatcher& EventDispatcher::instance() {
  static EventDispatcher dispatcher;
  return dispatcher;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  // A listener already registered is left as it was; it has to be removed before it can take
  // another node or priority.
  if (!listener || !node || listener->registered_) return;
  listener->target_ = node;
  listener->fixedPriority_ = 0;
  listener->registered_ = true;
  listener->order_ = ++counter_;
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener || listener->registered_) return;
  listener->target_ = nullptr;
  // Zero is stored as 1, so it ranks after the scene-graph listeners, level with priority 1.
  listener->fixedPriority_ = priority == 0 ? 1 : priority;
  listener->registered_ = true;
  listener->order_ = ++counter_;
  listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener) return;
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [listener](const auto& l) { return l.get() == listener; });
  if (it == listeners_.end()) return;
  // The flag is cleared before the list drops its reference, so a dispatch in progress, which
  // holds its own, skips this listener from then on.
  listener->registered_ = false;
  listener->target_ = nullptr;
  listeners_.erase(it);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
  std::vector<RefPtr<EventListener>> keep;
  for (auto& l : listeners_) {
    if (l->target_ == node) {
      l->registered_ = false;
      l->target_ = nullptr;
    } else {
      keep.push_back(l);
    }
  }
  listeners_.swap(keep);
}

void EventDispatcher::removeAll() {
  for (auto& l : listeners_) {
    l->registered_ = false;
    l->target_ = nullptr;
  }
  listeners_.clear();
}

size_t EventDispatcher::listenerCount() const { return listeners_.size(); }

bool EventDispatcher::hasListener(const EventListener* listener) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [listener](const auto& l) { return l.get() == listener; });
}

std::vector<EventListener*> EventDispatcher::ordered(bool touch) const {
  std::unordered_map<const Node*, int> order;
  int next = 0;
  // Without a root the map stays empty, so only fixed-priority listeners are returned.
  if (sceneRoot_) numberNodes(sceneRoot_, order, next);

  struct Item {
    EventListener* l;
    int band;     // 0 negative fixed, 1 scene graph, 2 positive fixed
    long key;     // within band: ascending
    uint64_t seq;
  };
  std::vector<Item> items;
  for (const auto& ref : listeners_) {
    EventListener* l = ref.get();
    // Listeners split into touch and everything else, so the result for false may hold types other
    // than keyboard listeners.
    bool isTouch = dynamic_cast<EventListenerTouchOneByOne*>(l) != nullptr;
    if (isTouch != touch) continue;
    if (l->target_) {
      auto it = order.find(l->target_);
      if (it == order.end() || !l->target_->isRunning()) continue;
      // Negated so that an ascending sort puts the topmost node first: draw number 7 gives key -7,
      // ahead of -3.
      items.push_back({l, 1, -static_cast<long>(it->second), l->order_});
    } else {
      items.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_, l->order_});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.band != b.band) return a.band < b.band;
    if (a.key != b.key) return a.key < b.key;
    // Several listeners on one node: the one added last is asked first.
    return a.seq > b.seq;
  });
  std::vector<EventListener*> out;
  out.reserve(items.size());
  for (const Item& i : items) out.push_back(i.l);
  return out;
}

void EventDispatcher::touchBegan(Touch* touch) {
  if (!enabled_ || !touch) return;
  RefPtr<Touch> keepTouch(touch);
  std::vector<EventListener*> order = ordered(true);
  // The plain pointers in order stay valid through these references even if a handler removes a
  // listener.
  std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
  Event event(Event::Type::Touch);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(base);
    // Checked at each turn, because an earlier handler may have removed or disabled this listener
    // since the order was taken.
    if (!l->registered_ || !l->enabled_ || !l->onTouchBegan) continue;
    if (l->onTouchBegan(touch, &event)) {
      l->claimed_[touch->getId()] = true;
      // Swallowing takes effect only with a claim; a listener that declines lets the touch pass to
      // those below.
      if (l->swallow_) break;
    }
    if (event.isStopped()) break;
  }
}

void EventDispatcher::finishTouch(Touch* touch, Phase phase) {
  if (!touch) return;
  RefPtr<Touch> keepTouch(touch);
  std::vector<EventListener*> order = ordered(true);
  // Listeners whose node left the scene still learn that their touch ended.
  for (const auto& ref : listeners_) {
    // Appended after the ranked listeners, so they are asked last. The claim test below drops
    // those that never took this touch.
    if (std::find(order.begin(), order.end(), ref.get()) == order.end() &&
        dynamic_cast<EventListenerTouchOneByOne*>(ref.get()))
      order.push_back(ref.get());
  }
  std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
  Event event(Event::Type::Touch);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(base);
    auto it = l->claimed_.find(touch->getId());
    if (it == l->claimed_.end()) continue;
    // The claim goes before the handler runs and before the enabled test, so a disabled listener
    // gives it up too. A move keeps it for the next phase.
    if (phase != Phase::Moved) l->claimed_.erase(it);
    if (!l->registered_ || !l->enabled_) continue;
    switch (phase) {
      case Phase::Moved:
        if (l->onTouchMoved) l->onTouchMoved(touch, &event);
        break;
      case Phase::Ended:
        if (l->onTouchEnded) l->onTouchEnded(touch, &event);
        break;
      case Phase::Cancelled:
        if (l->onTouchCancelled) l->onTouchCancelled(touch, &event);
        break;
    }
    if (event.isStopped()) break;
  }
}

void EventDispatcher::touchMoved(Touch* touch) {
  if (enabled_) finishTouch(touch, Phase::Moved);
}
// Unlike began and moved, the closing phases ignore the dispatcher's enabled flag, so a touch
// claimed before disabling can still finish and release its claim.
void EventDispatcher::touchEnded(Touch* touch) { finishTouch(touch, Phase::Ended); }
void EventDispatcher::touchCancelled(Touch* touch) { finishTouch(touch, Phase::Cancelled); }

void EventDispatcher::keyPressed(KeyCode key) { dispatchKey(key, true); }
void EventDispatcher::keyReleased(KeyCode key) { dispatchKey(key, false); }

void EventDispatcher::pointerMoved() {
  if (!enabled_) return;
  std::vector<EventListener*> order = ordered(false);
  std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
  for (EventListener* base : order) {
    // The order may contain other non-touch listeners, so the cast is checked here, while the
    // touch paths can cast statically.
    auto* l = dynamic_cast<EventListenerKeyboard*>(base);
    if (l && l->registered_ && l->enabled_ && l->onPointerMoved) l->onPointerMoved();
  }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
  if (!enabled_) return;
  std::vector<EventListener*> order = ordered(false);
  std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
  Event event(Event::Type::Keyboard);
  for (EventListener* base : order) {
    auto* l = dynamic_cast<EventListenerKeyboard*>(base);
    if (!l || !l->registered_ || !l->enabled_) continue;
    auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (!handler) continue;
    // Handlers return nothing, so a key goes on to the next listener until one stops the event.
    handler(key, &event);
    if (event.isStopped()) break;
  }
}

}  // namespace eng
