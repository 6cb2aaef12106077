#pragma once
// Runs every node's actions once a frame. Actions added during a frame first
// step in the next frame; removals during a frame take effect at once (the
// action is stopped) and are swept afterwards.
//
// Actions step in the order they were added. Each target keeps its own list
// beside that order, so what one node does with its actions (stop, look up,
// pause) costs what that node has, not what every node has.
#include <list>
#include <unordered_map>
#include <vector>

#include "eng/base/ref_ptr.h"
#include "eng/time/action.h"

namespace eng {

class Node;

class ActionManager {
 public:
  static ActionManager& instance();

  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(const Node* target);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t numberOfRunningActions(const Node* target) const;
  void pauseTarget(const void* target);
  void resumeTarget(const void* target);

  void update(float dt);
  void clear();

 private:
  struct Entry {
    RefPtr<Action> action;
    Node* target;
    bool paused;
    bool removed = false;
    bool fresh = true;
  };
  using Entries = std::list<Entry>;
  using EntryRef = Entries::iterator;

  const std::vector<EntryRef>* entriesOf(const void* target) const;
  void finish(EntryRef e);
  void sweep();

  Entries entries_;                                                  // stepping order
  std::unordered_map<const void*, std::vector<EntryRef>> byTarget_;  // each in stepping order
  std::unordered_map<const Action*, EntryRef> running_;              // entries not removed
  std::vector<EntryRef> removed_;                                    // stopped, not yet swept
  // Sweeping waits while a frame steps or a removal walks a target's list.
  int sweepHolds_ = 0;
};

}  // namespace eng
