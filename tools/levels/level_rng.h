#pragma once
// The generator's random numbers. Shipped levels must come out the same on
// every machine and library, so the draws avoid the standard distributions
// (whose algorithms are left to each library) and use plain rejection
// sampling on the Mersenne Twister, whose output is fixed by the standard.
#include <cstdint>
#include <random>
#include <vector>

namespace levels {

class LevelRng {
 public:
  explicit LevelRng(std::initializer_list<uint32_t> seeds) {
    std::seed_seq seq(seeds);
    mt_.seed(seq);
  }

  // Uniform in [0, n); 0 when n is 0.
  uint32_t below(uint32_t n) {
    if (n <= 1) return 0;
    const uint32_t limit = UINT32_MAX - (UINT32_MAX % n);
    uint32_t x;
    do x = static_cast<uint32_t>(mt_()); while (x >= limit);
    return x % n;
  }
  // Uniform in [lo, hi].
  int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<uint32_t>(hi - lo + 1))); }
  bool percent(int p) { return static_cast<int>(below(100)) < p; }

  template <class T>
  void shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(static_cast<uint32_t>(i))]);
  }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[below(static_cast<uint32_t>(v.size()))];
  }

 private:
  std::mt19937 mt_;
};

}  // namespace levels
