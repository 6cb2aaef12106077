/*
 * Keeps one generator, seeded from std::random_device on first use and restarted by
 * seedSharedRandom for a repeatable sequence.
 */
#include "eng/base/random.h"

namespace eng {

std::mt19937& sharedRandom() {
  static std::mt19937 engine(std::random_device{}());
  return engine;
}

void seedSharedRandom(uint32_t seed) { sharedRandom().seed(seed); }

int randomInt(int lo, int hi) {
  // An inverted range yields lo without drawing, since the distribution requires lo <= hi.
  if (hi < lo) return lo;
  std::uniform_int_distribution<int> dist(lo, hi);
  return dist(sharedRandom());
}

}  // namespace eng
