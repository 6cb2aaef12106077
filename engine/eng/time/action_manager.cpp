/*
 * Steps the running actions and keeps three views of their entries: the list in stepping order, an
 * index by target and an index by action. Removal has two stages. finish() marks the entry and
 * stops the action at once, and sweep() later takes marked entries out of the list and the target
 * index. sweepHolds_ delays the sweep during a frame or a walk that removes entries, so iterators
 * and target lists stay valid when a callback adds or removes actions.
 */
#include "eng/time/action_manager.h"

#include <algorithm>

#include "eng/base/log.h"

namespace eng {

ActionManager& ActionManager::instance() {
  static ActionManager manager;
  return manager;
}

// The pointer survives additions for other targets, since the map keeps its values in place, but
// not a sweep, which can erase the target's list.
const std::vector<ActionManager::EntryRef>* ActionManager::entriesOf(const void* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  // Running an action that is already running elsewhere restarts it here.
  if (auto it = running_.find(action); it != running_.end()) finish(it->second);
  action->startWithTarget(target);
  EntryRef e = entries_.insert(entries_.end(), Entry{action, target, paused});
  byTarget_[target].push_back(e);
  running_[action] = e;
}

// The mark comes first, so a stop() that calls back into the manager for this entry returns at the
// top. The action index lets go only if it still points at this entry.
void ActionManager::finish(EntryRef e) {
  if (e->removed) return;
  e->removed = true;
  if (auto it = running_.find(e->action.get()); it != running_.end() && it->second == e) running_.erase(it);
  removed_.push_back(e);
  e->action->stop();
}

void ActionManager::removeAction(Action* action) {
  if (auto it = running_.find(action); it != running_.end()) finish(it->second);
  if (!sweepHolds_) sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  ++sweepHolds_;
  // By index: a stopping action may start another one on the same target.
  if (const std::vector<EntryRef>* list = entriesOf(target)) {
    // The size is read on each turn, so an action added by a stop() is finished too.
    for (size_t i = 0; i < list->size(); ++i) finish((*list)[i]);
  }
  --sweepHolds_;
  if (!sweepHolds_) sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  ++sweepHolds_;
  if (const std::vector<EntryRef>* list = entriesOf(target)) {
    for (EntryRef e : *list) {
      if (!e->removed && e->action->getTag() == tag) {
        finish(e);
        break;
      }
    }
  }
  --sweepHolds_;
  if (!sweepHolds_) sweep();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  ++sweepHolds_;
  if (const std::vector<EntryRef>* list = entriesOf(target)) {
    for (size_t i = 0; i < list->size(); ++i) {
      EntryRef e = (*list)[i];
      if (!e->removed && e->action->getTag() == tag) finish(e);
    }
  }
  --sweepHolds_;
  if (!sweepHolds_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (const std::vector<EntryRef>* list = entriesOf(target)) {
    for (EntryRef e : *list) {
      if (!e->removed && e->action->getTag() == tag) return e->action.get();
    }
  }
  return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node* target) const {
  const std::vector<EntryRef>* list = entriesOf(target);
  if (!list) return 0;
  return static_cast<size_t>(std::count_if(list->begin(), list->end(), [](EntryRef e) { return !e->removed; }));
}

// Affects present entries only; a later one takes its state from addAction().
void ActionManager::pauseTarget(const void* target) {
  if (const std::vector<EntryRef>* list = entriesOf(target)) {
    for (EntryRef e : *list) e->paused = true;
  }
}

void ActionManager::resumeTarget(const void* target) {
  if (const std::vector<EntryRef>* list = entriesOf(target)) {
    for (EntryRef e : *list) e->paused = false;
  }
}

void ActionManager::update(float dt) {
  // The count nests: a removal inside a step goes from 1 to 2 and back to 1, so only the end of
  // the frame sweeps.
  ++sweepHolds_;
  for (Entry& e : entries_) e.fresh = false;
  // Nothing leaves the list while sweeping is held, and entries added during
  // a step go to its end as fresh ones, so the walk stays valid.
  for (EntryRef e = entries_.begin(); e != entries_.end(); ++e) {
    if (e->removed || e->paused || e->fresh) continue;
    RefPtr<Action> action = e->action;  // alive through callbacks that stop it
    action->step(dt);
    // step() may already have finished this entry through a callback.
    if (!e->removed && action->isDone()) finish(e);
  }
  --sweepHolds_;
  if (!sweepHolds_) sweep();
}

void ActionManager::sweep() {
  if (removed_.empty()) return;
  std::vector<EntryRef> gone;
  // Taken over as a whole, so removals made while entries are released collect in a new list.
  gone.swap(removed_);
  std::vector<const void*> targets;
  targets.reserve(gone.size());
  for (EntryRef e : gone) targets.push_back(e->target);
  // Duplicates are dropped, so a target that lost three actions has its list compacted once.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  for (const void* target : targets) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) continue;
    std::vector<EntryRef>& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [](EntryRef e) { return e->removed; }), list.end());
    if (list.empty()) byTarget_.erase(it);
  }
  // Releasing an action may destroy a node that stops its own actions: the
  // books are straight before anything is released.
  Entries released;
  for (EntryRef e : gone) released.splice(released.end(), entries_, e);
}

void ActionManager::clear() {
  ++sweepHolds_;
  // Entries appended by a stop() are reached as well, because they join the end of the list.
  for (EntryRef e = entries_.begin(); e != entries_.end(); ++e) finish(e);
  --sweepHolds_;
  if (!sweepHolds_) sweep();
}

}  // namespace eng
