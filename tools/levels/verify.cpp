/*
 * Checks level pages in three stages and collects failures as text instead of stopping at the
 * first. The first stage reads the page files into a flat list of level jobs. The second runs
 * parser, hint check and solver on those jobs in several threads, which share the list and an
 * atomic index. The third, back on one thread after the join, compares levels with one another and
 * sums up pages; it goes through the list in order, so the order of failures does not depend on
 * the threads. The table is printed from the finished report.
 */
#include "verify.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "core/board.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "core/record_text.h"
#include "core/tile_rules.h"
#include "board_symmetry.h"
#include "difficulty.h"
#include "endless_pages.h"
#include "generator.h"
#include "hint_check.h"
#include "solution_measures.h"
#include "solver/moves.h"
#include "solver/solver.h"

namespace levels {
namespace {

// Input and results of one level, written by the single worker that drew its index. openings and
// traps stay -1 when they were not measured or a search hit its cap, and the summary then leaves
// them out.
struct LevelJob {
  int page = 0;
  int id = 0;
  std::string data;
  // results
  bool parsed = false;
  core::LevelRecord record;
  solver::SolveResult solve;
  int openings = -1;
  int traps = -1;
  bool needsTurn = false;
  std::vector<std::string> failures;
};

// Generated pages must give every kind of puzzle and the full tile set.
constexpr int kGeneratedFiveByFiveMin = 15;
// Empty cells are not listed here; checkLevel looks for those in each level.
constexpr int kTileTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 31};
constexpr size_t kSearchCap = 20000000;

std::string where(int page, int id) {
  return "page " + std::to_string(page) + " id " + std::to_string(id) + " (level " +
         std::to_string(page * core::kLevelsPerPage + id) + ")";
}

// Runs the checks that need one level only. A record that does not parse ends the work with parsed
// still false; past that point failures add up, so one level can report several.
void checkLevel(LevelJob& job, bool measureOpenings) {
  const std::string at = where(job.page, job.id);
  std::string why;
  std::optional<core::LevelRecord> rec = core::parseLevelRecord(job.data, &why, true);
  if (!rec) {
    job.failures.push_back(at + ": does not parse: " + why);
    return;
  }
  job.parsed = true;
  job.record = *rec;
  if (rec->routeCodes.size() < 4)
    job.failures.push_back(at + ": field 5 has " + std::to_string(rec->routeCodes.size()) +
                           " items, fewer than four");
  if (!checkHint(*rec, why)) job.failures.push_back(at + ": hint is not a route of the solved layout: " + why);
  if (std::find(rec->cells.begin(), rec->cells.end(), 0) == rec->cells.end())
    job.failures.push_back(at + ": no empty cell");
  const core::Board board = core::Board::fromCodes(rec->size, rec->cells);
  job.solve = solver::solve(board);
  switch (job.solve.status) {
    case solver::SolveStatus::Solved:
      if (job.solve.minMoves == 0) job.failures.push_back(at + ": solved at the start");
      break;
    case solver::SolveStatus::Unsolvable: job.failures.push_back(at + ": cannot be solved"); break;
    case solver::SolveStatus::LimitReached: job.failures.push_back(at + ": solver gave up (search too large)"); break;
    case solver::SolveStatus::BadBoard: job.failures.push_back(at + ": board the solver cannot read"); break;
    case solver::SolveStatus::Cancelled: job.failures.push_back(at + ": search stopped before the end"); break;
  }
  // With twenty levels to a page, page 2 id 5 is level 45.
  const int level = job.page * core::kLevelsPerPage + job.id;
  // -1 stands for no minimum found and 0 for a board solved at the start. Both are reported above,
  // and the tests for m > 0 below skip them.
  const int m = job.solve.status == solver::SolveStatus::Solved ? job.solve.minMoves : -1;
  if (m > 0 && level == 1) {
    const bool oneSlide = m == 1 && job.solve.moves.size() == 1 && job.solve.moves[0].kind == solver::Move::Slide;
    if (!oneSlide) job.failures.push_back(at + ": the first level must be solved by one slide");
  }
  if (m > 0 && level >= 2 && m < 2)
    job.failures.push_back(at + ": minimal moves " + std::to_string(m) + " below 2");
  if (job.page > kLastCommittedPage && distinctMiddleCells(rec->route) < 3)
    job.failures.push_back(at + ": fewer than three middle cells on the route, no room for three stars");
  // This costs another search, so it is asked only where checkGeneratedPage will use the answer.
  if (m > 0 && job.page > kLastCommittedPage) job.needsTurn = everySolutionTurns(board, m, kSearchCap);
  if (m > 0 && measureOpenings) {
    // No stopAbove is given because traps need the full count: 9 first moves with 2 openings leave
    // 7 traps.
    const OpeningCount c = countOpenings(board, m, kSearchCap);
    if (c.known) {
      job.openings = c.openings;
      job.traps = c.firstMoves - c.openings;
    }
  }
}

// The bars only generated pages are held to, per page.
void checkGeneratedPage(int page, const std::vector<const LevelJob*>& jobs, std::vector<std::string>& failures) {
  const std::string at = "page " + std::to_string(page);
  std::set<int> types;
  std::map<std::string, int> identities;
  bool twice = false, turn = false;
  int fives = 0;
  for (const LevelJob* job : jobs) {
    // A level that did not parse has an empty record and its own failure already.
    if (!job->parsed) continue;
    // The bounds leave out 0, the empty cell, and the codes from 64 up, among them the finishes
    // from 72.
    for (int c : job->record.cells)
      if (c > 0 && c < 64) types.insert(core::typeOfCode(c));
    twice = twice || passesACellTwice(job->record.route);
    turn = turn || job->needsTurn;
    fives += job->record.size == 5;
    // emplace keeps the first level of an identity, so a later match can name the earlier id.
    auto [it, fresh] = identities.emplace(symmetricIdentity(job->record), job->id);
    if (!fresh)
      failures.push_back(where(page, job->id) + ": id " + std::to_string(it->second) + " turned or mirrored");
  }
  for (int type : kTileTypes)
    if (!types.count(type)) failures.push_back(at + ": tile type " + std::to_string(type) + " never occurs");
  if (!twice) failures.push_back(at + ": no route passes a double corner twice");
  if (!turn) failures.push_back(at + ": no level needs a turnable straight turned");
  if (fives < kGeneratedFiveByFiveMin)
    failures.push_back(at + ": only " + std::to_string(fives) + " of 20 boards are 5 x 5");
}

}  // namespace

// Takes a copy because it sorts. 4, 6, 7 and 9 give 6.5; an empty list gives 0.
double medianOf(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2.0;
}

// The list of jobs must be complete before the threads start, since they work on its elements in
// place, and must not change afterwards, since generated keeps pointers to them.
VerifyReport verifyPages(const std::vector<PageFile>& pages, int jobs, bool measureOpenings) {
  VerifyReport report;
  std::vector<LevelJob> levels;
  std::set<int> pageNumbers;
  for (const PageFile& f : pages) {
    const std::string at = "page " + std::to_string(f.page) + " (" + f.path + ")";
    // The first file with a page number is used; a second is reported and its levels are not
    // checked.
    if (!pageNumbers.insert(f.page).second) {
      report.failures.push_back(at + ": page given twice");
      continue;
    }
    std::vector<core::PageEntry> entries;
    std::string why;
    if (!core::readPageEntries(f.text, entries, &why, true)) {
      report.failures.push_back(at + ": " + why);
      continue;
    }
    std::map<int, int> ids;
    for (const core::PageEntry& e : entries) ++ids[e.id];
    // ids[id] creates a zero entry for a missing id, which is then reported as occurring 0 times.
    // The loop after this one finds ids outside the range.
    for (int id = 1; id <= core::kLevelsPerPage; ++id)
      if (ids[id] != 1) report.failures.push_back(at + ": id " + std::to_string(id) + " occurs " + std::to_string(ids[id]) + " times");
    for (auto [id, count] : ids)
      if (id < 1 || id > core::kLevelsPerPage) report.failures.push_back(at + ": stray id " + std::to_string(id));
    std::set<int> taken;
    for (const core::PageEntry& e : entries) {
      // Of several entries with one id, the first is checked.
      if (e.id < 1 || e.id > core::kLevelsPerPage || !taken.insert(e.id).second) continue;
      LevelJob job;
      job.page = f.page;
      job.id = e.id;
      job.data = e.data;
      levels.push_back(std::move(job));
    }
  }

  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add hands out an index once, so no two threads touch the same job and no lock is
    // needed.
    for (size_t i; (i = next.fetch_add(1)) < levels.size();) checkLevel(levels[i], measureOpenings);
  };
  std::vector<std::thread> workers;
  // The calling thread works too: jobs 4 starts three more, a value below 1 starts none, and 64 is
  // the ceiling.
  for (int j = 1; j < std::max(1, std::min(jobs, 64)); ++j) workers.emplace_back(work);
  work();
  for (std::thread& t : workers) t.join();

  std::map<int, PageSummary> summaries;
  std::map<int, std::vector<const LevelJob*>> generated;
  std::map<std::string, std::string> identities;
  std::set<int> typesSeen;
  int packagedLevels = 0;
  for (const LevelJob& job : levels) {
    report.failures.insert(report.failures.end(), job.failures.begin(), job.failures.end());
    // Made before the parsed test, so a page whose levels all fail to parse still gets a row, with
    // 0 levels.
    PageSummary& s = summaries[job.page];
    s.page = job.page;
    if (job.page > kLastCommittedPage) generated[job.page].push_back(&job);
    if (!job.parsed) continue;
    if (job.openings >= 0) s.openings.push_back(job.openings);
    if (job.traps >= 0) s.traps.push_back(job.traps);
    if (job.record.size == 5) ++s.fiveByFive;
    const std::string identity = levelIdentity(job.record);
    auto [it, fresh] = identities.emplace(identity, where(job.page, job.id));
    if (!fresh) report.failures.push_back(where(job.page, job.id) + ": same board as " + it->second);
    if (job.page < core::kPackagedPages) {
      ++packagedLevels;
      for (int c : job.record.cells)
        if (c > 0 && c < 64) typesSeen.insert(core::typeOfCode(c));
    }
    if (job.solve.status == solver::SolveStatus::Solved && job.solve.minMoves > 0) {
      ++s.levels;
      s.minMoves.push_back(job.solve.minMoves);
    }
  }

  // Points into the map, whose elements stay in place during the loop.
  const PageSummary* previous = nullptr;
  for (const auto& [page, jobsOfPage] : generated) checkGeneratedPage(page, jobsOfPage, report.failures);
  for (auto& [page, s] : summaries) {
    s.median = medianOf(s.minMoves);
    s.openingsMedian = medianOf(s.openings);
    s.trapsMedian = medianOf(s.traps);
    const std::string at = "page " + std::to_string(page);
    // A drop of up to 1 passes: after 9.0, 8.0 is accepted and 7.5 is not. After a gap in the page
    // numbers nothing is compared.
    if (previous && previous->page == page - 1 && s.median < previous->median - 1)
      report.failures.push_back(at + ": median " + std::to_string(s.median) + " below the previous page's " +
                                std::to_string(previous->median) + " minus 1");
    if (page == 20 && s.median < 10) report.failures.push_back(at + ": median " + std::to_string(s.median) + " below 10");
    if (page >= 5 && s.fiveByFive == 0) report.failures.push_back(at + ": no 5 x 5 board");
    // Ten of twenty fails, eleven passes.
    if (page >= 10 && s.fiveByFive * 2 <= core::kLevelsPerPage)
      report.failures.push_back(at + ": only " + std::to_string(s.fiveByFive) + " of 20 boards are 5 x 5");
    report.pages.push_back(s);
    previous = &s;
  }

  bool allPackaged = true;
  for (int p = 0; p < core::kPackagedPages; ++p) allPackaged = allPackaged && pageNumbers.count(p);
  // Missing types are reported only when the whole packaged set has parsed; otherwise they might
  // sit in the levels left out. The count is needed as well, because a page number is noted before
  // its file is read for entries.
  if (allPackaged && packagedLevels == core::kPackagedLevels) {
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 31})
      if (!typesSeen.count(type))
        report.failures.push_back("levels 1-420: tile type " + std::to_string(type) + " never occurs");
  }
  return report;
}

std::string statsText(const VerifyReport& report) {
  std::string out =
      "page levels 5x5 min median max | openings min median max | traps min median max | minimal moves: count\n";
  // min_element on an empty list returns the end, which must not be read, so 0 is printed instead.
  auto lowest = [](const std::vector<int>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); };
  auto highest = [](const std::vector<int>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
  for (const PageSummary& s : report.pages) {
    // The map puts move counts in rising order: 4, 4 and 6 print as 4:2 6:1.
    std::map<int, int> histogram;
    for (int m : s.minMoves) ++histogram[m];
    char head[160];
    std::snprintf(head, sizeof head, "%4d %6d %3d %3d %6.1f %3d |", s.page, s.levels, s.fiveByFive, lowest(s.minMoves),
                  s.median, highest(s.minMoves));
    out += head;
    for (const auto& [values, median] : {std::pair{&s.openings, s.openingsMedian}, std::pair{&s.traps, s.trapsMedian}}) {
      // The dashes fill the same 22 columns as the numbers, so rows stay lined up when openings
      // were not measured.
      if (values->empty())
        std::snprintf(head, sizeof head, "        -      -   - |");
      else
        std::snprintf(head, sizeof head, "      %3d %6.1f %3d |", lowest(*values), median, highest(*values));
      out += head;
    }
    for (auto [m, count] : histogram) {
      out += ' ';
      out += std::to_string(m);
      out += ':';
      out += std::to_string(count);
    }
    out += "\n";
  }
  return out;
}

}  // namespace levels
