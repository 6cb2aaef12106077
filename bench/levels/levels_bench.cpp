/*
 * Times the solver over whole directories of stored level pages, and the generator that makes such
 * pages. Boards are read and parsed before the timed loop, and a solving row runs only when the
 * expected number came back, so its figures cover a known amount of work. The generating rows use
 * a fixed seed. Counters beside the timings name the slowest level or give the slowest page's
 * time.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "difficulty.h"
#include "endless_pages.h"
#include "generator.h"
#include "page_files.h"
#include "solver/solver.h"

namespace {

// A directory that fails to load prints its reason and yields no boards, while a page or record
// that fails to parse is left out without a message. solveAll notices either from the board count.
std::vector<core::Board> loadBoards(const std::string& dir) {
  std::vector<core::Board> boards;
  std::vector<levels::PageFile> pages;
  std::string why;
  if (!levels::loadPageDirectory(std::string(PEBBLEWAY_SOURCE_DIR) + "/" + dir, pages, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return boards;
  }
  for (const levels::PageFile& f : pages) {
    std::vector<core::PageEntry> entries;
    if (!core::readPageEntries(f.text, entries, nullptr, true)) continue;
    for (const core::PageEntry& e : entries)
      if (auto r = core::parseLevelRecord(e.data, nullptr, true)) boards.push_back(core::Board::fromCodes(r->size, r->cells));
  }
  return boards;
}

// Every level of a page directory solved once per iteration, on one thread;
// levels are numbered from firstLevel + 1 in page order.
void solveAll(benchmark::State& state, const std::string& dir, size_t expected, int firstLevel) {
  const std::vector<core::Board> boards = loadBoards(dir);
  // Level numbers are worked out from positions in this list, so one missing board would also
  // shift the number of each board after it.
  if (boards.size() != expected) {
    state.SkipWithError("the committed pages are not all there");
    return;
  }
  size_t states = 0;
  // The slowest level: its best time over the iterations, so one unlucky
  // preemption does not pick it.
  std::vector<double> best(boards.size(), 1e9);
  for (auto _ : state) {
    // Starts again with each iteration, so the counter gives the states of one pass and not a sum
    // over passes.
    states = 0;
    for (size_t i = 0; i < boards.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      solver::SolveResult r = solver::solve(boards[i]);
      best[i] = std::min(best[i], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (r.status != solver::SolveStatus::Solved) state.SkipWithError("a committed level did not solve");
      states += r.states;
      // Keeps the result in use, so the optimiser cannot treat it as dead.
      benchmark::DoNotOptimize(r.minMoves);
    }
  }
  const size_t slowest = static_cast<size_t>(std::max_element(best.begin(), best.end()) - best.begin());
  state.counters["levels"] = static_cast<double>(boards.size());
  state.counters["states"] = static_cast<double>(states);
  state.counters["slowest_ms"] = best[slowest];
  // With firstLevel 420, index 4 is reported as level 425.
  state.counters["slowest_level"] = static_cast<double>(slowest + 1 + firstLevel);
}

void BM_SolvePackagedLevels(benchmark::State& state) { solveAll(state, "assets/particle", 420, 0); }
BENCHMARK(BM_SolvePackagedLevels)->Unit(benchmark::kMillisecond);

// The offset equals the packaged count above, so the first server level is reported as 421.
void BM_SolveServerLevels(benchmark::State& state) { solveAll(state, "server/pages", 800, 420); }
BENCHMARK(BM_SolveServerLevels)->Unit(benchmark::kMillisecond);

// The 21 packaged pages from their seed; the argument is the worker count.
void BM_GeneratePackagedPages(benchmark::State& state) {
  levels::GeneratorOptions options;
  options.seed = 1105;
  options.jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Starts empty each time, so no iteration begins with entries left by the one before.
    std::set<std::string> seen;
    // Both page bounds are included, which is why the size check expects kPackagedPages pages.
    auto pages = levels::generatePages(0, core::kPackagedPages - 1, options, seen);
    if (pages.size() != static_cast<size_t>(core::kPackagedPages)) state.SkipWithError("generation failed");
    benchmark::DoNotOptimize(pages.data());
  }
}
// Wall time is used because the work may run on several workers, and the main thread's CPU time
// would leave theirs out.
BENCHMARK(BM_GeneratePackagedPages)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Generated pages at the ceiling of the curve, one page per iteration on
// one thread, as a server worker makes them; the pages differ, so the mean
// and the slowest are over several.
void BM_GenerateHardestPage(benchmark::State& state) {
  // Page 100000 serves as the reference for the ceiling: the loop stops at the first page past the
  // committed ones whose lower bound is no less than that page's.
  int first = levels::kLastCommittedPage + 1;
  while (levels::difficultyBand(first, 2).lo < levels::difficultyBand(100000, 2).lo) ++first;
  levels::GeneratorOptions options;
  options.seed = 1105;
  options.jobs = 1;
  int page = first;
  double slowest = 0, total = 0;
  int fives = 0, made = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // The page number moves on with each call, so the six iterations make pages first to first +
    // 5.
    const std::vector<levels::GeneratedLevel> levels = levels::generateEndlessPage(page++, options);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (levels.empty()) state.SkipWithError("generation failed");
    // The comparison adds 1 for each level of size 5 and 0 for the others.
    for (const levels::GeneratedLevel& l : levels) fives += l.record.size == 5;
    slowest = std::max(slowest, s);
    total += s;
    ++made;
  }
  state.counters["first_page"] = first;
  // The mean is per page made; the test avoids a division by zero if no iteration ran.
  state.counters["mean_s"] = made ? total / made : 0;
  state.counters["slowest_s"] = slowest;
  state.counters["five_by_five_per_page"] = made ? static_cast<double>(fives) / made : 0;
}
BENCHMARK(BM_GenerateHardestPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
