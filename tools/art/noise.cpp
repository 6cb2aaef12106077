/*
 * Hashes grid points to repeatable numbers, blends them into smooth noise and sums that at rising
 * frequencies, so equal inputs give equal pictures.
 */
#include "noise.h"

#include <cmath>

namespace art {

double latticeRandom(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The largest 24-bit value gives 16777215 / 16777216, just under 1.
  return (h & 0xffffff) / 16777216.0;
}

double valueNoise(double x, double y, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const double fx = x - xi, fy = y - yi;
  // Flattens the slope at cell borders, hiding the grid.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = latticeRandom(xi, yi, seed), b = latticeRandom(xi + 1, yi, seed);
  const double c = latticeRandom(xi, yi + 1, seed), d = latticeRandom(xi + 1, yi + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double fractalNoise(double x, double y, int octaves, uint32_t seed) {
  double sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += valueNoise(x, y, seed + i * 101u) * amp;
    norm += amp;
    amp *= 0.5;
    x *= 2.03;
    y *= 2.03;
  }
  // Three octaves divide by 1.75; octaves must be at least 1.
  return sum / norm;
}

}  // namespace art
