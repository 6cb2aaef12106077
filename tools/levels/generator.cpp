/*
 * Makes levels backwards: a solved layout is built, scrambled, and kept once the solver shows that
 * its shortest solution fits the difficulty band. generatePages splits a range at
 * kLastCommittedPage: earlier pages are drawn here by a pool of workers, later ones by
 * generateEndlessPage. The workers share nothing but a counter and the slots, and one thread
 * settles repeats after they have joined, so the result doesn't depend on the number of jobs.
 */
#include "generator.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/board_moves.h"
#include "core/hint_record.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "difficulty.h"
#include "endless_pages.h"
#include "solver/moves.h"
#include "scramble.h"
#include "generation_effort.h"
#include "solved_layout.h"
#include "solver/solver.h"

namespace levels {
namespace {

// Tries each legal slide on a copy of the board. Moves of other kinds are passed over, because one
// of them could also solve a board in a single move.
bool oneSlideSolves(const core::Board& board) {
  for (const solver::Move& m : solver::legalMoves(board)) {
    if (m.kind != solver::Move::Slide) continue;
    core::Board next = board;
    if (solver::applyMove(next, m) && core::isSolved(next)) return true;
  }
  return false;
}

}  // namespace

// Size and cells only, so two records that differ just in their hint count as the same level.
std::string levelIdentity(const core::LevelRecord& record) {
  return std::to_string(record.size) + ";" + core::joinInts(record.cells);
}

std::optional<GeneratedLevel> generateLevel(int page, int id, int salt, const GeneratorOptions& options) {
  if (page > kLastCommittedPage) return generateEndlessLevel(page, id, salt, options);
  const DifficultyBand band = difficultyBand(page, id);
  const int n = boardSizeFor(page, id);
  for (int attempt = 0; attempt < kLayoutAttempts; ++attempt) {
    // Seeding afresh for each attempt makes a layout depend on these five numbers alone and not on
    // how many draws earlier attempts used. Changing the list or its order changes the pages made.
    LevelRng rng({options.seed, static_cast<uint32_t>(page), static_cast<uint32_t>(id), static_cast<uint32_t>(salt),
                  static_cast<uint32_t>(attempt)});
    const LayoutParams params = layoutParamsFor(page, id, n, band, rng);
    const std::optional<SolvedLayout> layout = buildSolvedLayout(params, rng);
    if (!layout) continue;
    const std::optional<core::HintRecord> hint = core::recordHint(layout->board);
    // The route recorded from the finished board must match the one the layout was built on, or
    // the stored hint would show another path.
    if (!hint || hint->routeCells != layout->route || hint->routeCodes.size() < 4) continue;
    const bool exact = attempt < kExactAttempts;
    // Starting guess for the scramble length: a target of 4 moves gives 10 steps. It is corrected
    // after each try, since scrambling steps can undo one another.
    int steps = band.target == 1 ? 1 : 2 * band.target + 2;
    for (int t = 0; t < kScrambleTries; ++t) {
      const core::Board start = scramble(layout->board, steps, rng);
      if (core::isSolved(start)) {
        // Grows by about half, 10 to 16; the added 1 matters at 1 step, where half rounds down to
        // 0. Shrinking takes two thirds, 10 to 6, and never goes below 1.
        steps = std::min(400, steps + 1 + steps / 2);
        continue;
      }
      const solver::SolveResult r = solver::solve(start, {band.hi, options.solveStateCap});
      if (r.status == solver::SolveStatus::Solved) {
        const int m = r.minMoves;
        const bool inBand = m >= band.lo && m <= band.hi && (!exact || m == band.target);
        // Only the first level of page 0 has a band that ends at 1, and it must be solved by a
        // slide.
        if (inBand && (band.hi > 1 || oneSlideSolves(start))) {
          GeneratedLevel level;
          level.record = {n, start.codes, hint->routeCells, hint->shapes, hint->routeCodes};
          level.text = core::formatLevelRecord(level.record);
          level.minMoves = m;
          level.states = r.states;
          return level;
        }
        if (m < band.target)
          steps = std::min(400, steps + 1 + steps / 2);
        else if (m > band.target)
          steps = std::max(1, steps * 2 / 3);
      } else if (r.status == solver::SolveStatus::LimitReached) {
        // Either the solution is deeper than band.hi or the state cap was hit; a shorter scramble
        // is tried for both.
        steps = std::max(1, steps * 2 / 3);
      } else {
        break;
      }
    }
  }
  return std::nullopt;
}

namespace {

// The committed range: levels drawn across all its pages at once, each
// avoiding every earlier one.
std::vector<std::vector<GeneratedLevel>> generateCommittedPages(int first, int last, const GeneratorOptions& options,
                                                               std::set<std::string>& seen, std::string* error) {
  struct Slot {
    int page, id;
    std::optional<GeneratedLevel> level;
  };
  // Filled completely before the workers start, so the vector never reallocates while they write.
  // Each index is handed out once, so no two threads touch the same slot.
  std::vector<Slot> slots;
  for (int p = first; p <= last; ++p)
    for (int id = 1; id <= 20; ++id) slots.push_back({p, id, std::nullopt});

  // Every level is drawn on its own seed, so workers can take them in any
  // order; duplicates are settled afterwards in level order.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < slots.size();)
      slots[i].level = generateLevel(slots[i].page, slots[i].id, 0, options);
  };
  const int jobs = std::max(1, std::min(options.jobs, 64));
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works too: 4 jobs mean 3 extra threads.
  for (int j = 1; j < jobs; ++j) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();

  std::vector<std::vector<GeneratedLevel>> pages(last - first + 1);
  for (Slot& s : slots) {
    int salt = 0;
    // Salt 0 was used by the workers, so redraws take 1 to 40. seen also holds the caller's
    // boards, which are avoided in the same way.
    while (!s.level || seen.count(levelIdentity(s.level->record))) {
      if (++salt > kMaxSalt) {
        if (error)
          *error = "no level found for page " + std::to_string(s.page) + " id " + std::to_string(s.id);
        return {};
      }
      s.level = generateLevel(s.page, s.id, salt, options);
    }
    // Must come before the move below, which may empty the record.
    seen.insert(levelIdentity(s.level->record));
    pages[s.page - first].push_back(std::move(*s.level));
  }
  return pages;
}

}  // namespace

// A range of 58-63 takes 58 to 60 from the committed path and 61 to 63 one by one. The later pages
// are added to seen but don't consult it, as each depends on its number and the options alone. An
// empty result means failure, and seen may by then hold levels from this run.
std::vector<std::vector<GeneratedLevel>> generatePages(int first, int last, const GeneratorOptions& options,
                                                      std::set<std::string>& seen, std::string* error) {
  std::vector<std::vector<GeneratedLevel>> pages;
  if (first <= kLastCommittedPage) {
    pages = generateCommittedPages(first, std::min(last, kLastCommittedPage), options, seen, error);
    if (pages.empty()) return {};
  }
  for (int p = std::max(first, kLastCommittedPage + 1); p <= last; ++p) {
    std::vector<GeneratedLevel> page = generateEndlessPage(p, options, error);
    if (page.empty()) return {};
    for (const GeneratedLevel& l : page) seen.insert(levelIdentity(l.record));
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace levels
