#pragma once
// Deterministic value noise for stone grain, wood grain and flames.
#include <cstdint>

namespace art {

/// Hash of an integer lattice point and a seed, uniform in [0, 1).
double latticeRandom(int x, int y, uint32_t seed);
/// Smooth value noise in [0, 1).
double valueNoise(double x, double y, uint32_t seed);
/// Sum of octaves of value noise, normalised to [0, 1).
double fractalNoise(double x, double y, int octaves, uint32_t seed);

}  // namespace art
