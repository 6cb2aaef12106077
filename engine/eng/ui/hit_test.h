#pragma once
// What touch handling of menus and lists asks of a node: is it on screen,
// and does a point of the design frame fall inside its content rectangle.
#include "eng/base/geometry.h"

namespace eng {

class Node;

// Running, and visible together with every ancestor.
bool isNodeShown(const Node* node);
// `world` (design units) lies inside the node's own rectangle
// (0, 0)-(content size), whatever its scale, rotation and anchor.
bool nodeContainsWorldPoint(const Node* node, Vec2 world);

}  // namespace eng
