// 1,000 store sets and 1,000 gets, on a store file in the build tree (a real
// disk, so every set pays for its sync).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eng/platform/store.h"

namespace {

std::string benchFile() {
  std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/bench-store";
  // Does nothing if the directory is already there, so repeated runs can share one path.
  std::filesystem::create_directories(dir);
  return dir + "/store.db";
}

std::vector<std::string> keys() {
  std::vector<std::string> k;
  for (int i = 1; i <= 1000; ++i) k.push_back("level_" + std::to_string(i));
  return k;
}

void BM_Store1000Sets(benchmark::State& state) {
  eng::Store& store = eng::Store::instance();
  store.open(benchFile());
  const std::vector<std::string> k = keys();
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Adding the round gives each key a new value in every pass, so a pass does not write back
    // what the last one stored: level_1 gets 1, then 2.
    for (size_t i = 0; i < k.size(); ++i) store.setInt(k[i], static_cast<int>(i) + round);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(k.size()));
  store.close();
}
BENCHMARK(BM_Store1000Sets)->Unit(benchmark::kMillisecond);

void BM_Store1000Gets(benchmark::State& state) {
  eng::Store& store = eng::Store::instance();
  store.open(benchFile());
  const std::vector<std::string> k = keys();
  // Filled before the timed loop, so the gets look up keys that have been set and the writes stay
  // out of the measurement.
  for (size_t i = 0; i < k.size(); ++i) store.setInt(k[i], static_cast<int>(i));
  long long sum = 0;
  for (auto _ : state) {
    for (const std::string& key : k) sum += store.getInt(key, -1);
  }
  // Keeps the sum in use, so the optimiser cannot treat it as dead.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(k.size()));
  store.close();
}
BENCHMARK(BM_Store1000Gets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
