#pragma once
// Runs every node's actions once a frame. Actions added during a frame first
// step in the next frame; removals during a frame take effect at once (the
// action is stopped) and are swept afterwards.
#include <memory>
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
  void finish(Entry& e);
  void sweep();

  std::vector<std::unique_ptr<Entry>> entries_;
  bool updating_ = false;
};

}  // namespace eng
