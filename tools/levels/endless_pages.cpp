#include "endless_pages.h"

#include <algorithm>
#include <set>
#include <thread>

#include "board_symmetry.h"
#include "core/hint_record.h"
#include "core/level_pages.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "difficulty.h"
#include "scramble.h"
#include "solution_measures.h"
#include "generation_effort.h"
#include "solved_layout.h"
#include "solver/moves.h"
#include "solver/solver.h"

namespace levels {
namespace {

constexpr int kMinMiddleCells = 3;  // room for three stars on the route
// Keeps these draws apart from those of the committed pages' levels.
constexpr uint32_t kEndlessStream = 0x656e646c;
// Boards whose proof needs a larger search are dropped: each costs the
// whole cap to find out, and the page has a time budget.
constexpr size_t kEndlessStateCap = 25000;

bool cancelled(const GeneratorOptions& options) {
  return options.cancel && options.cancel->load(std::memory_order_relaxed);
}

}  // namespace

int distinctMiddleCells(const std::vector<int>& route) {
  if (route.size() < 2) return 0;
  return static_cast<int>(std::set<int>(route.begin() + 1, route.end() - 1).size());
}

bool passesACellTwice(const std::vector<int>& route) {
  return std::set<int>(route.begin(), route.end()).size() < route.size();
}

std::optional<GeneratedLevel> generateEndlessLevel(int page, int id, int salt, const GeneratorOptions& options) {
  const DifficultyBand band = difficultyBand(page, id);
  const LevelRole role = levelRole(page, id);
  const int n = boardSizeFor(page, id);
  const size_t cap = std::min(options.solveStateCap, kEndlessStateCap);
  // The scramble length that last came near the target carries over to the
  // next layout, so the search for the right length is not begun again.
  int steps = 2 * band.target + 2;
  for (int attempt = 0; attempt < kLayoutAttempts; ++attempt) {
    if (cancelled(options)) return std::nullopt;
    LevelRng rng({options.seed, static_cast<uint32_t>(page), static_cast<uint32_t>(id), static_cast<uint32_t>(salt),
                  static_cast<uint32_t>(attempt), kEndlessStream});
    const LayoutParams params = layoutParamsFor(page, id, n, band, rng);
    const std::optional<SolvedLayout> layout = buildSolvedLayout(params, rng);
    if (!layout || distinctMiddleCells(layout->route) < kMinMiddleCells) continue;
    if (role.doubleCornerTwice && !passesACellTwice(layout->route)) continue;
    const std::optional<core::HintRecord> hint = core::recordHint(layout->board);
    if (!hint || hint->routeCells != layout->route || hint->routeCodes.size() < 4) continue;
    const bool exact = attempt < kExactAttempts;
    for (int t = 0; t < kScrambleTries; ++t) {
      const core::Board start = scramble(layout->board, steps, rng);
      if (core::isSolved(start)) {
        steps = std::min(400, steps + 1 + steps / 2);
        continue;
      }
      const solver::SolveResult r = solver::solve(start, {band.hi, cap});
      if (r.status == solver::SolveStatus::LimitReached && r.states <= cap) {
        steps = std::max(1, steps * 2 / 3);  // deeper than the band
        continue;
      }
      // A board past the cap has too many movable tiles to be proven
      // cheaply, whatever the scramble: the next layout is tried.
      if (r.status != solver::SolveStatus::Solved) break;
      const int m = r.minMoves;
      if (m >= band.lo && m <= band.hi && (!exact || m == band.target)) {
        // Another scramble of the same length may meet what this one missed.
        if (role.needsTurn && !everySolutionTurns(start, m, cap)) continue;
        // At most this many openings leaves room for the maxOpenings bar
        // and for minTraps first moves that lead astray.
        int allowed = static_cast<int>(solver::legalMoves(start).size()) - band.minTraps;
        if (band.maxOpenings > 0) allowed = std::min(allowed, band.maxOpenings);
        if (allowed < 1) continue;  // a solvable board has an opening
        const OpeningCount openings = countOpenings(start, m, cap, allowed);
        if (!openings.known || openings.openings > allowed) continue;
        GeneratedLevel level;
        level.record = {n, start.codes, hint->routeCells, hint->shapes, hint->routeCodes};
        level.text = core::formatLevelRecord(level.record);
        level.minMoves = m;
        level.states = r.states;
        level.openings = openings.openings;
        level.traps = openings.firstMoves - openings.openings;
        return level;
      }
      if (m < band.target)
        steps = std::min(400, steps + 1 + steps / 2);
      else if (m > band.target)
        steps = std::max(1, steps * 2 / 3);
    }
  }
  return std::nullopt;
}

std::vector<GeneratedLevel> generateEndlessPage(int page, const GeneratorOptions& options, std::string* error) {
  std::vector<std::optional<GeneratedLevel>> levels(core::kLevelsPerPage);
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < core::kLevelsPerPage;) levels[i] = generateEndlessLevel(page, i + 1, 0, options);
  };
  const int jobs = std::max(1, std::min(options.jobs, core::kLevelsPerPage));
  std::vector<std::thread> workers;
  for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();

  // A level that repeats an earlier one of the page, turned or mirrored,
  // is drawn again; in id order, so the page does not depend on the workers.
  std::set<std::string> seen;
  std::vector<GeneratedLevel> out;
  for (int i = 0; i < core::kLevelsPerPage; ++i) {
    int salt = 0;
    while (!levels[i] || seen.count(symmetricIdentity(levels[i]->record))) {
      if (cancelled(options)) {
        if (error) *error = "generation of page " + std::to_string(page) + " cancelled";
        return {};
      }
      if (++salt > kMaxSalt) {
        if (error) *error = "no level found for page " + std::to_string(page) + " id " + std::to_string(i + 1);
        return {};
      }
      levels[i] = generateEndlessLevel(page, i + 1, salt, options);
    }
    seen.insert(symmetricIdentity(levels[i]->record));
    out.push_back(std::move(*levels[i]));
  }
  return out;
}

}  // namespace levels
