/*
 * Builds a root node that takes the view's design size once, in init.
 */
#include "eng/scene/scene.h"

#include "eng/base/view.h"

namespace eng {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
  // Position then places the bottom-left corner, despite the centred anchor.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(View::instance().getDesignSize());
  return true;
}

}  // namespace eng
