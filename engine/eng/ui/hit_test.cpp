/*
 * Answers two touch queries, treating a null node as a no: visibility by climbing the parent
 * chain, containment by mapping the point into the node's own space.
 */
#include "eng/ui/hit_test.h"

#include "eng/scene/node.h"

namespace eng {

bool isNodeShown(const Node* node) {
  if (!node || !node->isRunning()) return false;
  for (const Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

bool nodeContainsWorldPoint(const Node* node, Vec2 world) {
  if (!node) return false;
  Vec2 local = node->convertToNodeSpace(world);
  Size s = node->getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(local);
}

}  // namespace eng
