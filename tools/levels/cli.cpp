/*
 * Turns a command line into one of four jobs: make level pages, solve a page or a single record,
 * check page directories, or print figures about them. runCli picks the handler by the first word,
 * and each handler parses the rest itself, since generate takes option-value pairs while verify
 * and stats take directories. Problems with the arguments go through usage and give 2, while
 * failures in files or generation give 1. Results go to out and complaints about the run to err,
 * so tests can read both from plain streams.
 */
#include "cli.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <thread>

#include "core/board.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "generator.h"
#include "page_files.h"
#include "solver/solver.h"
#include "verify.h"

namespace levels {
namespace {

const char* kUsage =
    "usage:\n"
    "  pebbleway-levels generate --pages FIRST-LAST --seed N --out DIR [--avoid DIR]... [--jobs N]\n"
    "  pebbleway-levels solve PAGE_FILE|RECORD\n"
    "  pebbleway-levels verify DIR... [--jobs N]\n"
    "  pebbleway-levels stats DIR... [--jobs N]\n";

// Returns the exit code as well as printing, so a handler can leave with a single return
// statement.
int usage(std::ostream& err, const std::string& problem) {
  err << "pebbleway-levels: " << problem << "\n" << kUsage;
  return 2;
}

// Accepts text only if the whole of it is a number within lo..hi: "12x" stops after two characters
// and is refused. std::stoll throws on empty or overflowing text, and the catch turns that into
// false. A number out of range has already been stored in value by then, so callers must not use
// value after a false result.
bool parseInt(const std::string& text, long long lo, long long hi, long long& value) {
  try {
    size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= lo && value <= hi;
  } catch (...) {
    return false;
  }
}

// hardware_concurrency may return 0 when the count is unknown, which becomes one job. The cap of 6
// holds for the default only: a machine with 16 threads gets 6, while --jobs may ask for up to 64.
int defaultJobs() {
  unsigned hw = std::thread::hardware_concurrency();
  return static_cast<int>(hw == 0 ? 1 : std::min(hw, 6u));
}

// Directories and a --jobs option.
bool parseDirsAndJobs(const std::vector<std::string>& args, std::vector<std::string>& dirs, int& jobs,
                      std::string& problem) {
  // Starts at 1 because args[0] is the command word.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--jobs") {
      long long v;
      if (i + 1 >= args.size() || !parseInt(args[i + 1], 1, 64, v)) {
        problem = "--jobs wants a number 1..64";
        return false;
      }
      jobs = static_cast<int>(v);
      // Steps over the number, which would otherwise be taken for a directory.
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      // Reached for words that begin with two dashes, so a mistyped option is reported and not
      // looked up as a directory.
      problem = "unknown option " + args[i];
      return false;
    } else {
      dirs.push_back(args[i]);
    }
  }
  if (dirs.empty()) {
    problem = "no page directory given";
    return false;
  }
  return true;
}

// Stops at the first directory that fails to load; both callers then give up with 1 and drop
// whatever pages holds.
bool loadAll(const std::vector<std::string>& dirs, std::vector<PageFile>& pages, std::ostream& err) {
  for (const std::string& d : dirs) {
    std::string why;
    if (!loadPageDirectory(d, pages, &why)) {
      err << "pebbleway-levels: " << why << "\n";
      return false;
    }
  }
  return true;
}

int runGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  GeneratorOptions options;
  options.jobs = defaultJobs();
  // Page 0 and seed 0 are both valid, so -1 and a separate flag mark what was not given.
  long long first = -1, last = -1;
  bool seedGiven = false;
  std::string outDir;
  std::vector<std::string> avoid;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each option here takes a value, so it is fetched once for all of them, and the loop moves
    // two words per round.
    if (i + 1 >= args.size()) return usage(err, a + " wants a value");
    const std::string& v = args[++i];
    long long n;
    if (a == "--pages") {
      // A single number stands for a range of one page: "7" gives first and last 7, and "0-20"
      // splits at the dash. "-5" leaves the lower part empty, which parseInt refuses.
      size_t dash = v.find('-');
      std::string lo = dash == std::string::npos ? v : v.substr(0, dash);
      std::string hi = dash == std::string::npos ? v : v.substr(dash + 1);
      if (!parseInt(lo, 0, 100000, first) || !parseInt(hi, 0, 100000, last) || last < first)
        return usage(err, "--pages wants FIRST-LAST, e.g. 0-20");
    } else if (a == "--seed") {
      // The upper bound keeps the cast to 32 bits from changing the seed.
      if (!parseInt(v, 0, UINT32_MAX, n)) return usage(err, "--seed wants a number 0..4294967295");
      options.seed = static_cast<uint32_t>(n);
      seedGiven = true;
    } else if (a == "--out") {
      outDir = v;
    } else if (a == "--avoid") {
      avoid.push_back(v);
    } else if (a == "--jobs") {
      if (!parseInt(v, 1, 64, n)) return usage(err, "--jobs wants a number 1..64");
      options.jobs = static_cast<int>(n);
    } else {
      return usage(err, "unknown option " + a);
    }
  }
  if (first < 0 || !seedGiven || outDir.empty()) return usage(err, "generate needs --pages, --seed and --out");
  std::set<std::string> seen;
  std::vector<PageFile> earlier;
  if (!loadAll(avoid, earlier, err)) return 1;
  // Seeds the set of taken boards from the avoided directories. Pages or records that can't be
  // read are skipped, as they offer no board to compare with.
  for (const PageFile& f : earlier) {
    std::vector<core::PageEntry> entries;
    if (!core::readPageEntries(f.text, entries, nullptr, true)) continue;
    for (const core::PageEntry& e : entries)
      if (auto r = core::parseLevelRecord(e.data, nullptr, true)) seen.insert(levelIdentity(*r));
  }
  std::string why;
  auto pages = generatePages(static_cast<int>(first), static_cast<int>(last), options, seen, &why);
  // An empty result is how generatePages reports failure. Nothing has been written by then,
  // because writing begins only after the whole range exists.
  if (pages.empty()) {
    err << "pebbleway-levels: " << why << "\n";
    return 1;
  }
  for (size_t k = 0; k < pages.size(); ++k) {
    std::vector<std::string> records;
    for (const GeneratedLevel& l : pages[k]) records.push_back(l.text);
    // Pages come back in order from first, so with --pages 5-8 index 2 is page 7. If a write
    // fails, the pages written before it stay in the directory.
    const int page = static_cast<int>(first + k);
    if (!writePage(outDir, page, records, &why)) {
      err << "pebbleway-levels: " << why << "\n";
      return 1;
    }
    out << "page " << page << " written\n";
  }
  return 0;
}

// A record that doesn't parse or has no solution is reported under its label on out, so one bad
// entry doesn't keep the rest of a page from being printed.
void printSolution(std::ostream& out, const std::string& label, const std::string& record) {
  std::string why;
  auto r = core::parseLevelRecord(record, &why, true);
  if (!r) {
    out << label << ": does not parse: " << why << "\n";
    return;
  }
  solver::SolveResult s = solver::solve(core::Board::fromCodes(r->size, r->cells));
  out << label << ": ";
  if (s.status != solver::SolveStatus::Solved) {
    out << solver::statusName(s.status) << " (" << s.states << " states)\n";
    return;
  }
  out << s.minMoves << " moves:";
  for (const solver::Move& m : s.moves) out << " " << solver::describeMove(m);
  out << "\n";
}

int runSolve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) return usage(err, "solve wants one page file or one record");
  const std::string& what = args[1];
  std::error_code ec;
  // The overload with an error code does not throw, so an argument that names no regular file,
  // such as the text of a record, falls through to the record branch.
  if (std::filesystem::is_regular_file(what, ec)) {
    std::string text;
    if (!readWholeFile(what, text)) {
      err << "pebbleway-levels: cannot read " << what << "\n";
      return 1;
    }
    std::vector<core::PageEntry> entries;
    std::string why;
    if (!core::readPageEntries(text, entries, &why, true)) {
      err << "pebbleway-levels: " << what << ": " << why << "\n";
      return 1;
    }
    for (const core::PageEntry& e : entries) printSolution(out, "id " + std::to_string(e.id), e.data);
    return 0;
  }
  printSolution(out, "record", what);
  return 0;
}

// Shared by both commands, which differ in the flag handed to verifyPages and in how the report is
// printed.
int runVerifyOrStats(const std::vector<std::string>& args, bool stats, std::ostream& out, std::ostream& err) {
  std::vector<std::string> dirs;
  int jobs = defaultJobs();
  std::string problem;
  if (!parseDirsAndJobs(args, dirs, jobs, problem)) return usage(err, problem);
  std::vector<PageFile> pages;
  if (!loadAll(dirs, pages, err)) return 1;
  // An empty set of pages counts as a failure, otherwise a wrong directory would pass with 0
  // failures.
  if (pages.empty()) {
    err << "pebbleway-levels: no page_<n>.txt files found\n";
    return 1;
  }
  VerifyReport report = verifyPages(pages, jobs, stats);
  if (stats) {
    out << statsText(report);
    return 0;
  }
  for (const std::string& f : report.failures) out << "FAIL " << f << "\n";
  size_t levels = 0;
  for (const PageSummary& s : report.pages) levels += s.levels;
  out << pages.size() << " pages, " << levels << " levels solved, " << report.failures.size() << " failures\n";
  // Only verify lets the failures in the report decide the exit code; stats has returned above.
  return report.failures.empty() ? 0 : 1;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return usage(err, "no command");
  const std::string& cmd = args[0];
  if (cmd == "generate") return runGenerate(args, out, err);
  if (cmd == "solve") return runSolve(args, out, err);
  if (cmd == "verify") return runVerifyOrStats(args, false, out, err);
  if (cmd == "stats") return runVerifyOrStats(args, true, out, err);
  // Help that was asked for goes to out with code 0, unlike the same text after a mistake, which
  // goes to err.
  if (cmd == "--help" || cmd == "help") {
    out << kUsage;
    return 0;
  }
  return usage(err, "unknown command " + cmd);
}

}  // namespace levels
