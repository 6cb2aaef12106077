// The solver on the boards that cost it most: every 5 x 5 board of the
// generator's hardest pages (those at the top of its difficulty range), and
// the editor's check of a dense board that runs to its cap. Each row gives
// the slowest board's best time over the iterations and the most heap the
// search held at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <cstdio>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "difficulty.h"
#include "endless_pages.h"
#include "editor/solve_check.h"
#include "heap_peak.h"
#include "page_files.h"
#include "solver/next_move.h"
#include "solver/route_tiles.h"
#include "solver/search_budget.h"
#include "solver/solver.h"

namespace {

struct Level {
  int number = 0;
  core::Board board;
};

// The first committed page whose band has reached the committed pages'
// highest floor. Pages made past them climb higher in moves, but are kept
// to a far smaller search, so the committed top is what the solver finds
// hardest.
int firstHardestPage() {
  const int top = levels::difficultyBand(levels::kLastCommittedPage, 1).lo;
  int page = 21;
  while (levels::difficultyBand(page, 1).lo < top) ++page;
  return page;
}

std::vector<Level> hardestFiveByFive() {
  std::vector<Level> out;
  std::vector<levels::PageFile> pages;
  std::string why;
  if (!levels::loadPageDirectory(std::string(PEBBLEWAY_SOURCE_DIR) + "/server/pages", pages, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return out;
  }
  const int first = firstHardestPage();
  for (const levels::PageFile& f : pages) {
    if (f.page < first) continue;
    std::vector<core::PageEntry> entries;
    if (!core::readPageEntries(f.text, entries, nullptr, true)) continue;
    for (const core::PageEntry& e : entries) {
      auto r = core::parseLevelRecord(e.data, nullptr, true);
      if (r && r->size == 5)
        out.push_back({f.page * core::kLevelsPerPage + e.id, core::Board::fromCodes(r->size, r->cells)});
    }
  }
  return out;
}

struct Measured {
  double ms = 1e9;
  size_t bytes = 0;
};

// One solve, timed, with the heap it took beyond what was live before.
solver::SolveResult measure(const core::Board& board, const solver::SolveLimits& limits, Measured& m) {
  const size_t before = bench_heap::live();
  bench_heap::resetPeak();
  const auto t0 = std::chrono::steady_clock::now();
  solver::SolveResult r = solver::solve(board, limits);
  m.ms = std::min(m.ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  m.bytes = std::max(m.bytes, bench_heap::peak() - before);
  return r;
}

void BM_SolveHardestFiveByFive(benchmark::State& state) {
  const std::vector<Level> levels = hardestFiveByFive();
  if (levels.size() < 100) {
    state.SkipWithError("the hardest server pages are not all there");
    return;
  }
  std::vector<Measured> m(levels.size());
  for (auto _ : state) {
    for (size_t i = 0; i < levels.size(); ++i) {
      solver::SolveResult r = measure(levels[i].board, {}, m[i]);
      if (r.status != solver::SolveStatus::Solved) state.SkipWithError("a committed level did not solve");
      benchmark::DoNotOptimize(r.minMoves);
    }
  }
  auto slowest = std::max_element(m.begin(), m.end(), [](const Measured& a, const Measured& b) { return a.ms < b.ms; });
  auto biggest =
      std::max_element(m.begin(), m.end(), [](const Measured& a, const Measured& b) { return a.bytes < b.bytes; });
  state.counters["boards"] = static_cast<double>(levels.size());
  state.counters["first_page"] = firstHardestPage();
  state.counters["slowest_ms"] = slowest->ms;
  state.counters["slowest_level"] = levels[slowest - m.begin()].number;
  state.counters["peak_mb"] = static_cast<double>(biggest->bytes) / (1 << 20);
  state.counters["peak_level"] = levels[biggest - m.begin()].number;
}
BENCHMARK(BM_SolveHardestFiveByFive)->Unit(benchmark::kMillisecond)->Iterations(3);

// Twenty-one movable tiles of eleven kinds around two holes, and a finish
// that opens off the board: nothing solves it, and the boards it reaches are
// far more than the editor's cap.
core::Board denseBoard() {
  return core::Board::fromCodes(5, {68, 12, 14, 16, 18, 20, 22, 24, 26, 60, 2,  12, 0,
                                    0,  14, 16, 18, 20, 22, 24, 26, 62, 2,  12, 76});
}

void BM_EditorCheckToTheCap(benchmark::State& state) {
  Measured m;
  solver::SolveLimits limits;
  limits.maxStates = editor::kSolveCheckStates;
  for (auto _ : state) {
    solver::SolveResult r = measure(denseBoard(), limits, m);
    if (r.status != solver::SolveStatus::LimitReached) state.SkipWithError("the dense board did not reach the cap");
    state.counters["states"] = static_cast<double>(r.states);
  }
  state.counters["best_ms"] = m.ms;
  state.counters["peak_mb"] = static_cast<double>(m.bytes) / (1 << 20);
}
BENCHMARK(BM_EditorCheckToTheCap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every level the game ships or the server has committed.
std::vector<Level> everyCommittedLevel() {
  std::vector<Level> out;
  for (const char* dir : {"/assets/particle", "/server/pages"}) {
    std::vector<levels::PageFile> pages;
    std::string why;
    if (!levels::loadPageDirectory(std::string(PEBBLEWAY_SOURCE_DIR) + dir, pages, &why)) {
      std::fprintf(stderr, "%s\n", why.c_str());
      continue;
    }
    for (const levels::PageFile& f : pages) {
      std::vector<core::PageEntry> entries;
      if (!core::readPageEntries(f.text, entries, nullptr, true)) continue;
      for (const core::PageEntry& e : entries) {
        auto r = core::parseLevelRecord(e.data, nullptr, true);
        if (r) out.push_back({f.page * core::kLevelsPerPage + e.id, core::Board::fromCodes(r->size, r->cells)});
      }
    }
  }
  return out;
}

// The search for the tiles that take a level's stars, as far as it may run
// inside a frame before the rest goes to a worker: the slowest of every
// committed level, the hardest 5 x 5 boards where they are at hand, and the
// dense board that solves not at all.
void BM_StarSearchInAFrame(benchmark::State& state) {
  std::vector<Level> levels = everyCommittedLevel();
  if (levels.size() < 400) {
    state.SkipWithError("the committed pages are not all there");
    return;
  }
  for (Level& l : hardestFiveByFive()) levels.push_back(std::move(l));
  levels.push_back({0, denseBoard()});
  solver::SolveLimits limits;
  limits.maxStates = solver::kFrameSearchStates;
  std::vector<double> best(levels.size(), 1e9);
  for (auto _ : state) {
    for (size_t i = 0; i < levels.size(); ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      solver::RouteTiles r = solver::tilesOnSolvedRoute(levels[i].board, limits);
      best[i] = std::min(best[i], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      benchmark::DoNotOptimize(r.tiles.data());
    }
  }
  auto slowest = std::max_element(best.begin(), best.end());
  state.counters["boards"] = static_cast<double>(levels.size());
  state.counters["slowest_ms"] = *slowest;
  state.counters["slowest_level"] = levels[slowest - best.begin()].number;
}
BENCHMARK(BM_StarSearchInAFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first generated page at the ceiling of the curve, as the server makes
// it: the hardest boards a player downloads.
std::vector<Level> hardestGeneratedPage() {
  int page = levels::kLastCommittedPage + 1;
  while (levels::difficultyBand(page, 2).lo < levels::difficultyBand(100000, 2).lo) ++page;
  levels::GeneratorOptions options;
  options.seed = 1105;
  std::vector<Level> out;
  for (const levels::GeneratedLevel& g : levels::generateEndlessPage(page, options))
    out.push_back({page * core::kLevelsPerPage + static_cast<int>(out.size()) + 1,
                   core::Board::fromCodes(g.record.size, g.record.cells)});
  return out;
}

// A board a player can make: a level's start and the legal moves that led
// from it to the board.
struct PlayedBoard {
  int number = 0;
  core::Board start;
  std::vector<solver::Move> walk;
  core::Board board;
};

// The hardest 5 x 5 committed boards and the hardest generated page, each as
// it starts and after random walks of 8, 30 and 100 legal moves. The walks
// draw on one seed, so every run times the same boards.
constexpr uint32_t kBoardSetSeed = 38;
std::vector<PlayedBoard> playedBoards(size_t* committed) {
  std::vector<Level> levels = hardestFiveByFive();
  *committed = levels.size();
  for (Level& l : hardestGeneratedPage()) levels.push_back(std::move(l));
  std::vector<PlayedBoard> out;
  for (const Level& l : levels) {
    for (int steps : {0, 8, 30, 100}) {
      std::seed_seq seed{kBoardSetSeed, static_cast<uint32_t>(l.number), static_cast<uint32_t>(steps)};
      std::mt19937 rng(seed);
      PlayedBoard p{l.number, l.board, {}, l.board};
      for (int i = 0; i < steps; ++i) {
        const std::vector<solver::Move> moves = solver::legalMoves(p.board);
        if (moves.empty()) break;
        p.walk.push_back(moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)]);
        solver::applyMove(p.board, p.walk.back());
      }
      out.push_back(std::move(p));
    }
  }
  return out;
}

double percentile(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

// The next-move hint as the game finds it: the boards kept for the level
// (its start's solution, the boards the walk made), the search capped to a
// frame, and past that the worker's search to the hint's cap, each board
// timed once from cold. The row gives the slowest answer, the 99th
// percentile, how many boards took over 200 ms, how many got no hint at all,
// how many got a move of a known way rather than a proven shortest one, and
// the slowest part spent inside the frame.
void BM_NextMoveHint(benchmark::State& state) {
  size_t committed = 0;
  const std::vector<PlayedBoard> boards = playedBoards(&committed);
  if (committed < 100 || boards.size() < 4 * (committed + 20)) {
    state.SkipWithError("the hardest pages are not all there");
    return;
  }
  // The stars' search solved each start before the first move; its
  // solution is what the game hands the hint (play/star_worker.h).
  std::vector<std::vector<solver::Move>> startSolutions(boards.size());
  for (size_t i = 0; i < boards.size(); ++i) {
    solver::SolveLimits stars;
    stars.maxStates = solver::kSearchBudgetStates;
    startSolutions[i] = solver::solve(boards[i].start, stars).moves;
  }
  std::vector<double> answer(boards.size()), inFrame(boards.size());
  int noHint = 0, noHintLevel = 0, notShortest = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < boards.size(); ++i) {
      // What play/next_move_worker.cpp does with a press on a board it has
      // no answer for yet.
      solver::NextMoveCache cache;
      cache.keep(boards[i].start, startSolutions[i]);
      core::Board walked = boards[i].start;
      cache.boardMade(walked);
      for (const solver::Move& m : boards[i].walk) {
        solver::applyMove(walked, m);
        cache.boardMade(walked);
      }
      const auto t0 = std::chrono::steady_clock::now();
      std::optional<solver::NextMove> next = cache.find(boards[i].board);
      if (!next) {
        solver::SolveLimits quick;
        quick.maxStates = solver::kFrameSearchStates;
        solver::SolveResult r = solver::solveToward(boards[i].board, cache.known(), quick);
        if (!solver::settlesHint(r)) {
          solver::SolveLimits worker;
          worker.maxStates = solver::kHintSearchStates;
          inFrame[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
          r = solver::solveToward(boards[i].board, cache.known(), worker);
        }
        next = solver::nextMoveOf(r);
      }
      answer[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (inFrame[i] == 0) inFrame[i] = answer[i];
      if (next->status != solver::SolveStatus::Solved || (next->movesLeft > 0 && next->move.from < 0)) {
        ++noHint;
        noHintLevel = boards[i].number;
      } else if (!next->shortest) {
        ++notShortest;
      }
      benchmark::DoNotOptimize(next->move);
    }
  }
  auto slowest = std::max_element(answer.begin(), answer.end());
  state.counters["boards"] = static_cast<double>(boards.size());
  state.counters["slowest_ms"] = *slowest;
  state.counters["slowest_level"] = boards[slowest - answer.begin()].number;
  state.counters["p50_ms"] = percentile(answer, 0.5);
  state.counters["p99_ms"] = percentile(answer, 0.99);
  state.counters["in_frame_ms"] = *std::max_element(inFrame.begin(), inFrame.end());
  state.counters["over_200ms"] =
      static_cast<double>(std::count_if(answer.begin(), answer.end(), [](double ms) { return ms > 200; }));
  state.counters["no_hint"] = noHint;
  state.counters["not_shortest"] = notShortest;
  // The share of boards whose hint is proven the first move of a shortest
  // solution.
  state.counters["proven_share"] = 1.0 - static_cast<double>(notShortest + noHint) / static_cast<double>(boards.size());
  state.counters["no_hint_level"] = noHintLevel;
}
BENCHMARK(BM_NextMoveHint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
