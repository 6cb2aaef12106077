#pragma once
// The content bars every set of level pages must meet, and the per-page
// minimal-move figures behind them.
#include <string>
#include <vector>

#include "page_files.h"

namespace levels {

struct PageSummary {
  int page = -1;
  int levels = 0;         // levels that parsed and were solved
  int fiveByFive = 0;
  std::vector<int> minMoves;
  double median = 0;
  std::vector<int> openings;  // per level, when measured
  double openingsMedian = 0;
  std::vector<int> traps;     // first moves that lead away from every shortest solution
  double trapsMedian = 0;
};

struct VerifyReport {
  std::vector<std::string> failures;  // one line each
  std::vector<PageSummary> pages;
};

// The median of a list (mean of the two middle values for an even count).
double medianOf(std::vector<int> values);

// Checks the pages as one collection (levels are numbered by page and id).
// `jobs` worker threads solve the levels; the report does not depend on it.
// Pages past kLastCommittedPage are held to the bars of generated pages too.
// `measureOpenings` also counts every level's openings (see
// solution_measures.h), a search per first move.
VerifyReport verifyPages(const std::vector<PageFile>& pages, int jobs = 1, bool measureOpenings = false);
// Both difficulty measures of every page, one line per page.
std::string statsText(const VerifyReport& report);

}  // namespace levels
