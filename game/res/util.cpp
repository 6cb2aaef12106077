#include "res/util.h"

#include "eng/time/clock.h"

#include <chrono>

#include "eng/app/view.h"
#include "eng/scene/node.h"

int Util::byteToShort(const unsigned char* p) { return (int(p[0]) << 8) | int(p[1]); }

std::int32_t Util::byteToInt(const unsigned char* p) {
  std::uint32_t u = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
                    std::uint32_t(p[3]);
  return static_cast<std::int32_t>(u);
}

std::int64_t Util::systemCurrentMilisecond() {
  // The engine clock: real time in a window, the fake clock in headless runs.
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
