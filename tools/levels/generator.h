#pragma once
// Level generation: a solved layout, its hint recorded as the board editor
// records it, a scramble by legal moves, and the solver's word that the
// result is unsolved and inside the page's difficulty band.
#include <atomic>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/level_record.h"

namespace levels {

struct GeneratorOptions {
  uint32_t seed = 1;
  size_t solveStateCap = 150000;  // candidates needing a bigger search are dropped
  int jobs = 1;                   // worker threads; the output does not depend on it
  // When it turns true, generation gives up soon and reports no result.
  const std::atomic<bool>* cancel = nullptr;
};

struct GeneratedLevel {
  core::LevelRecord record;
  std::string text;  // the record as written into the page
  int minMoves = 0;
  size_t states = 0;  // states the solver stored to confirm it
  int openings = -1;  // first moves that begin a shortest solution (generated pages only)
  int traps = -1;     // first moves that lead away from every shortest solution (likewise)
};

// One level; `salt` picks another candidate stream for the same place.
std::optional<GeneratedLevel> generateLevel(int page, int id, int salt, const GeneratorOptions& options);

// The identity of a level: size and cells.
std::string levelIdentity(const core::LevelRecord& record);

// Pages first..last in order, twenty levels each. `seen` holds identities to
// avoid (earlier content) and receives the new ones. Empty on failure.
// Pages past kLastCommittedPage are each made from the seed and their number
// alone (generateEndlessPage), so `seen` only receives their identities.
std::vector<std::vector<GeneratedLevel>> generatePages(int first, int last, const GeneratorOptions& options,
                                                      std::set<std::string>& seen, std::string* error = nullptr);

}  // namespace levels
