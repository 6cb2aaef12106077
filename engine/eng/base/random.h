#pragma once
// The one shared 32-bit Mersenne Twister of the game: star places, sounds and
// idle choices all draw from it, so a seed makes a whole session repeatable.
#include <cstdint>
#include <random>

namespace eng {

std::mt19937& sharedRandom();
void seedSharedRandom(uint32_t seed);
// Uniform integer over the closed range [lo, hi].
int randomInt(int lo, int hi);

}  // namespace eng
