/*
 * Places a layer at the origin and switches the menus and scroll views beneath it by walking its
 * tree with a single on or off flag.
 */
#include "app/base_layer.h"

#include "eng/ui/menu.h"
#include "eng/ui/scroll_view.h"

BaseLayer* BaseLayer::create() { return eng::makeAutoreleased<BaseLayer>(); }

bool BaseLayer::init() {
  if (!eng::Layer::init()) return false;
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint({0, 0});
  setPosition(0, 0);
  return true;
}

void BaseLayer::enableControl() {
  // Walks a copy, so a change to the child list does not disturb the loop.
  for (eng::Node* child : std::vector<eng::Node*>(getChildren())) setControl(child, true, 5);
}

void BaseLayer::disableControl() {
  for (eng::Node* child : std::vector<eng::Node*>(getChildren())) setControl(child, false, 5);
}

void BaseLayer::setControl(eng::Node* node, bool enabled, int depth) {
  if (!node) return;
  if (auto* scroll = dynamic_cast<eng::ScrollView*>(node)) {
    scroll->setTouchEnabled(enabled);
  } else if (auto* menu = dynamic_cast<eng::Menu*>(node)) {
    menu->setEnabled(enabled);
  }
  // Tested after the node itself is switched, so starting at 5 covers seven levels, with depths 5
  // down to -1.
  if (depth < 0) return;
  for (eng::Node* child : std::vector<eng::Node*>(node->getChildren())) setControl(child, enabled, depth - 1);
}

void BaseLayer::onEnter() { eng::Layer::onEnter(); }
void BaseLayer::onExit() { eng::Layer::onExit(); }

void BaseLayer::setOpacity(uint8_t value) {
  opacity_ = value;
  for (eng::Node* child : getChildren()) child->setOpacity(value);
}
