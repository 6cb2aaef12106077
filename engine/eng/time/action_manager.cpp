#include "eng/time/action_manager.h"

#include <algorithm>

#include "eng/base/log.h"

namespace eng {

ActionManager& ActionManager::instance() {
  static ActionManager manager;
  return manager;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  // Running an action that is already running elsewhere restarts it here.
  for (auto& e : entries_) {
    if (!e->removed && e->action.get() == action) finish(*e);
  }
  auto e = std::make_unique<Entry>();
  e->action = action;
  e->target = target;
  e->paused = paused;
  action->startWithTarget(target);
  entries_.push_back(std::move(e));
}

void ActionManager::finish(Entry& e) {
  if (e.removed) return;
  e.removed = true;
  e.action->stop();
}

void ActionManager::removeAction(Action* action) {
  for (auto& e : entries_) {
    if (!e->removed && e->action.get() == action) finish(*e);
  }
  if (!updating_) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  for (auto& e : entries_) {
    if (!e->removed && e->target == target) finish(*e);
  }
  if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  for (auto& e : entries_) {
    if (!e->removed && e->target == target && e->action->getTag() == tag) {
      finish(*e);
      break;
    }
  }
  if (!updating_) sweep();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  for (auto& e : entries_) {
    if (!e->removed && e->target == target && e->action->getTag() == tag) finish(*e);
  }
  if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const auto& e : entries_) {
    if (!e->removed && e->target == target && e->action->getTag() == tag) return e->action.get();
  }
  return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const auto& e) {
    return !e->removed && e->target == target;
  }));
}

void ActionManager::pauseTarget(const void* target) {
  for (auto& e : entries_) {
    if (e->target == target) e->paused = true;
  }
}

void ActionManager::resumeTarget(const void* target) {
  for (auto& e : entries_) {
    if (e->target == target) e->paused = false;
  }
}

void ActionManager::update(float dt) {
  updating_ = true;
  for (auto& e : entries_) e->fresh = false;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i].get();
    if (e->removed || e->paused || e->fresh) continue;
    RefPtr<Action> action = e->action;  // alive through callbacks that stop it
    action->step(dt);
    // entries_ may have grown during the step; e stays valid (owned by pointer).
    if (!e->removed && action->isDone()) finish(*e);
  }
  updating_ = false;
  sweep();
}

void ActionManager::sweep() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
                 entries_.end());
}

void ActionManager::clear() {
  for (auto& e : entries_) finish(*e);
  entries_.clear();
}

}  // namespace eng
