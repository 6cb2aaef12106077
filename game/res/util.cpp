#include "res/util.h"

#include "eng/time/clock.h"

#include <chrono>

#include "eng/base/view.h"
#include "eng/scene/node.h"

std::int64_t Util::systemCurrentMilisecond() {
  // The engine clock: the wall clock in a window, the engine's frames in
  // headless runs.
  return eng::engineClockMs();
}

void Util::reScaleSprite(eng::Node* node) {
  const auto& view = eng::View::instance();
  reScaleSprite(node, view.getScaleX(), view.getScaleY());
}

void Util::reScaleSprite(eng::Node* node, float sx, float sy) {
  if (!node || sx <= 0 || sy <= 0) return;
  if (sx < sy) node->setScaleY(node->getScaleY() * sx / sy);
  else node->setScaleX(node->getScaleX() * sy / sx);
}
