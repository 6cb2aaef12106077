#pragma once
// The root of what is on screen: design-frame sized, its origin at the
// bottom-left corner.
#include "eng/scene/node.h"

namespace eng {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* kind() const override { return "Scene"; }

 public:
  Scene() = default;

 protected:
};

}  // namespace eng
