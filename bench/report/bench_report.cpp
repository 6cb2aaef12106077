// One table of the budgets, from the Google Benchmark JSON files that
// bench/run_all.sh leaves in a directory (one file per program, named after
// it). Every row names its figure, the measured value, the budget and a
// mark; a figure that is missing (a program failed or skipped) is marked so.
// Exit status 1 when any row misses its budget or is missing.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One benchmark entry. `ok` stays false for an entry that reported an error or has no numeric
// time, and find then treats it as absent.
struct Run {
  bool ok = false;
  std::string error;
  double realMs = 0;  // per iteration
  std::map<std::string, double> counters;
};

// program -> benchmark name prefix (before any "/") -> run
std::map<std::string, std::map<std::string, Run>> gRuns;

// Google Benchmark writes times in the unit each benchmark chose, while the budgets here are in
// milliseconds: 1500 us becomes 1.5. "ms", or a unit not listed, passes through unchanged.
double toMs(double value, const std::string& unit) {
  if (unit == "ns") return value / 1e6;
  if (unit == "us") return value / 1e3;
  if (unit == "s") return value * 1e3;
  return value;
}

// Adds one program's results to gRuns. A file that is absent or unreadable as benchmark output
// adds nothing and does not stop the report; the rows that need it come out as MISSING.
void load(const std::string& dir, const std::string& program) {
  std::ifstream in(dir + "/" + program + ".json");
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("benchmarks") || !doc["benchmarks"].IsArray()) {
    std::fprintf(stderr, "%s.json: not a benchmark output\n", program.c_str());
    return;
  }
  for (const auto& b : doc["benchmarks"].GetArray()) {
    if (!b.IsObject() || !b.HasMember("name") || !b["name"].IsString()) continue;
    std::string name = b["name"].GetString();
    // Google Benchmark appends run settings to the name, so "BM_X/iterations:200/manual_time" is
    // stored as "BM_X". Without a slash, find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find('/'));
    Run r;
    if (b.HasMember("error_occurred") && b["error_occurred"].IsBool() && b["error_occurred"].GetBool()) {
      r.error = b.HasMember("error_message") && b["error_message"].IsString() ? b["error_message"].GetString() : "error";
    } else if (b.HasMember("real_time") && b["real_time"].IsNumber()) {
      r.ok = true;
      // Nanoseconds are the library's default unit, so they are assumed when the field is absent.
      const std::string unit = b.HasMember("time_unit") && b["time_unit"].IsString() ? b["time_unit"].GetString() : "ns";
      r.realMs = toMs(b["real_time"].GetDouble(), unit);
    }
    // User counters sit beside the library's own fields in the entry, with nothing to tell them
    // apart, so every numeric field is kept. That includes real_time in its original unit; rows
    // should take the time from realMs instead.
    for (const auto& m : b.GetObject()) {
      if (m.value.IsNumber()) r.counters[m.name.GetString()] = m.value.GetDouble();
    }
    // Entries whose names agree up to the first slash share one place, and the last one in the
    // file wins.
    gRuns[program][name] = r;
  }
}

// Null covers a missing program, a missing benchmark and a failed run alike, so callers need one
// test. The pointer leads into gRuns and stays good because main finishes loading before it builds
// rows.
const Run* find(const std::string& program, const std::string& name) {
  auto p = gRuns.find(program);
  if (p == gRuns.end()) return nullptr;
  auto r = p->second.find(name);
  if (r == p->second.end() || !r->second.ok) return nullptr;
  return &r->second;
}

// Accepts the null that find may return and answers NAN for anything absent. A comparison such as
// `NAN <= 20` is false, so a missing counter cannot meet a budget by accident.
double counter(const Run* r, const std::string& key) {
  if (!r) return NAN;
  auto it = r->counters.find(key);
  return it == r->counters.end() ? NAN : it->second;
}

// The format must consume exactly one double. Values with several numbers are therefore joined
// from several calls, and text beyond 63 characters is cut off.
std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

struct Row {
  std::string figure, value, budget, mark;
};
std::vector<Row> gRows;
// Counts missing rows as well as failed ones; it decides the exit status.
int gMissed = 0;

// `pass` only counts when every number it used was there.
void row(const std::string& figure, bool have, const std::string& value, const std::string& budget, bool pass) {
  // Missing takes precedence over the verdict, and the value is then shown as "-". Callers may
  // thus pass text formatted from NAN when `have` is false.
  std::string mark = !have ? "MISSING" : pass ? "pass" : "FAIL";
  if (!have || !pass) ++gMissed;
  gRows.push_back({figure, have ? value : "-", budget, mark});
}

// Each game run was paired with a run of the bare SDL program right before
// it; the figure is the ratio of the two medians.
void startupRows() {
  for (const auto& [name, label] : std::vector<std::pair<std::string, std::string>>{
           {"BM_GameFirstFrameLaterStart", "start-up to first frame, later start (game / bare SDL, medians)"},
           {"BM_GameFirstFrameFirstStart", "start-up to first frame, first start (game / bare SDL, medians)"}}) {
    const Run* game = find("startup_bench", name);
    const double ratio = counter(game, "ratio");
    // Also false for NAN, so this one test covers an absent run, an absent counter and a ratio of
    // zero.
    const bool have = ratio > 0;
    row(label, have,
        have ? fmt("%.1f ms / ", counter(game, "game_ms")) + fmt("%.1f ms = ", counter(game, "bare_ms")) +
                   fmt("%.2f", ratio)
             : "",
        "ratio <= 2", ratio <= 2.0);
  }
}

void frameRows(const std::string& name, const std::string& what) {
  const Run* r = find("play_frame_bench", name);
  // The budget applies to frame_ms, the mean over the run's frames; its two parts are printed
  // beside it. Draw calls are judged by the highest count in any one frame, so a single heavy
  // frame can fail that row.
  const double frame = counter(r, "frame_ms"), update = counter(r, "update_ms"), submit = counter(r, "submit_ms");
  const double calls = counter(r, "draw_calls_max"), sprites = counter(r, "sprites_max");
  row("play frame " + what + " (update + submission)", r && !std::isnan(frame),
      fmt("%.3f ms", frame) + fmt(" (%.3f", update) + fmt(" + %.3f)", submit), "<= 1 ms", frame <= 1.0);
  row("draw calls per frame " + what + " (most / sprites drawn)", r && !std::isnan(calls),
      fmt("%.0f", calls) + fmt(" / %.0f", sprites), "<= 20", calls <= 20);
}

void levelRows() {
  // These rows use the run's time instead of a counter. For the level build that is the manually
  // set time around readData, without the frame stepped after each build.
  const Run* build = find("play_frame_bench", "BM_ReadDataFiveByFive");
  // Arguments are evaluated even when `have` is false, so each use of `build` needs its own null
  // check.
  row("level build: readData of a 5 x 5 level" + (build ? fmt(" (level %.0f)", counter(build, "level")) : ""), build != nullptr,
      build ? fmt("%.3f ms", build->realMs) : "", "<= 2 ms", build && build->realMs <= 2.0);
  const Run* page = find("play_frame_bench", "BM_PageLookupLevel420");
  row("level page lookup of level 420", page != nullptr, page ? fmt("%.3f ms", page->realMs) : "", "<= 0.5 ms",
      page && page->realMs <= 0.5);
}

void actionRow() {
  const Run* r = find("bench_engine_core", "BM_FrameStopActionsOf10000Nodes");
  row("frame in which 10,000 nodes each stop their actions", r != nullptr, r ? fmt("%.2f ms", r->realMs) : "",
      "<= 3 ms", r && r->realMs <= 3.0);
}

void memoryRow() {
  const Run* r = find("session_memory_bench", "BM_ThreeLevelSessionMemory");
  // Resident memory alone is judged. The texture peak is there to explain it: 30 MB of textures in
  // 120 MB prints as 25%.
  const double rss = counter(r, "peak_rss_mb"), tex = counter(r, "texture_peak_mb");
  row("peak resident memory, three-level headless session (textures at most)", r && !std::isnan(rss),
      fmt("%.1f MB", rss) + fmt(" (textures %.1f MB", tex) + fmt(", %.0f%%)", 100 * tex / rss), "<= 200 MB",
      rss <= 200);
  // Decoded pictures, the bytes kept to decode them again and the renderer's
  // copies, at their highest.
  const Run* small = find("session_memory_bench", "BM_ThreeLevelSessionMemoryAt648x1152");
  // The peak is held to the budget; the figure at the end, in brackets, is for comparison.
  const double smallTex = counter(small, "texture_peak_mb"), smallEnd = counter(small, "texture_end_mb");
  row("texture memory at its peak, three-level headless session at 648 x 1152 (at the end)",
      small && !std::isnan(smallTex), fmt("%.1f MB", smallTex) + fmt(" (%.1f MB)", smallEnd), "<= 30 MB",
      smallTex <= 30);
}

void solverRows() {
  // Gives two rows: the time for the whole set against 5000 ms, and the slowest single level
  // against 500 ms. One very slow level can therefore fail even when the total is well within
  // budget.
  const Run* r = find("levels_bench", "BM_SolvePackagedLevels");
  row("solver: all 420 packaged levels, total", r != nullptr, r ? fmt("%.1f ms", r->realMs) : "", "<= 5000 ms",
      r && r->realMs <= 5000);
  const double slowest = counter(r, "slowest_ms"), level = counter(r, "slowest_level");
  row("solver: slowest packaged level" + (r ? fmt(" (level %.0f)", level) : ""), r && !std::isnan(slowest),
      fmt("%.2f ms", slowest), "<= 500 ms", slowest <= 500);

  // The time and heap rows come from the same run but name their levels separately, since the
  // slowest board need not be the one that takes the most heap.
  const Run* hard = find("solver_bench", "BM_SolveHardestFiveByFive");
  const double hardMs = counter(hard, "slowest_ms"), hardMb = counter(hard, "peak_mb");
  const std::string hardLevel = hard ? fmt(" (level %.0f)", counter(hard, "slowest_level")) : "";
  row("solver: slowest 5 x 5 board of the hardest pages" + hardLevel, hard && !std::isnan(hardMs),
      fmt("%.2f ms", hardMs), "<= 100 ms", hardMs <= 100);
  row("solver: most heap for a 5 x 5 board of the hardest pages" +
          (hard ? fmt(" (level %.0f)", counter(hard, "peak_level")) : ""),
      hard && !std::isnan(hardMb), fmt("%.1f MB", hardMb), "<= 32 MB", hardMb <= 32);
  const Run* stars = find("solver_bench", "BM_StarSearchInAFrame");
  const double starsMs = counter(stars, "slowest_ms");
  row("stars: slowest search of a frame before the worker takes over" +
          (stars ? fmt(" (level %.0f)", counter(stars, "slowest_level")) : ""),
      stars && !std::isnan(starsMs), fmt("%.2f ms", starsMs), "<= 8 ms", starsMs <= 8);
  // The slowest answer decides the first row; the counts of boards over 200 ms and past the cap
  // are shown in the label. Its bracket opens in the first piece and closes in the last, so the
  // pieces have to stay together under the one null check.
  const Run* next = find("solver_bench", "BM_NextMoveFromScrambledBoards");
  const double nextMs = counter(next, "slowest_ms"), nextFrame = counter(next, "in_frame_ms");
  row("next-move hint: slowest answer from a scrambled hardest board" +
          (next ? fmt(" (level %.0f", counter(next, "slowest_level")) +
                      fmt(", %.0f", counter(next, "over_200ms")) + fmt(" of %.0f boards over 200 ms", counter(next, "boards")) +
                      fmt(", %.0f past the search's cap)", counter(next, "past_the_cap"))
                : ""),
      next && !std::isnan(nextMs), fmt("%.1f ms", nextMs), "<= 200 ms", nextMs <= 200);
  row("next-move hint: slowest search inside the frame", next && !std::isnan(nextFrame), fmt("%.2f ms", nextFrame),
      "<= 16 ms", nextFrame <= 16);
  const Run* cap = find("solver_bench", "BM_EditorCheckToTheCap");
  // Memory is what is budgeted here. The number of states and the time on the worker appear in the
  // label and have no limit.
  const double capMb = counter(cap, "peak_mb");
  const std::string capRun =
      cap ? fmt(" (%.0f states", counter(cap, "states")) + fmt(", %.0f ms on its worker)", counter(cap, "best_ms")) : "";
  row("editor check of a dense 5 x 5 board to its cap" + capRun, cap && !std::isnan(capMb), fmt("%.1f MB", capMb),
      "<= 32 MB", capMb <= 32);
}

// The slowest frames are the scheduler's on a busy machine as much as ours,
// so the budget holds the 99th percentile; the longest is shown beside it.
void editorFrameRow() {
  const Run* r = find("editor_frame_bench", "BM_EditorFrameWhileSolving");
  const double p99 = counter(r, "frame_p99_ms"), worst = counter(r, "frame_max_ms");
  // The frame times mean something only if the search was running all along. If the counter is not
  // 1, or is absent, the row fails however fast the frames were: a p99 of 5 ms is still marked
  // FAIL, with the reason added to the value.
  const bool overlapped = counter(r, "search_ran_throughout") == 1;
  row("board editor frame while the solver check runs (99th percentile; longest)", r && !std::isnan(p99),
      fmt("%.2f ms", p99) + fmt("; %.1f ms", worst) + (overlapped ? "" : " (search not running)"), "<= 16 ms",
      overlapped && p99 <= 16);
}

void generatorRow() {
  const Run* r = find("levels_bench", "BM_GenerateHardestPage");
  // The mean is judged; the slowest page is printed so that a wide spread can be seen.
  const double mean = counter(r, "mean_s"), slowest = counter(r, "slowest_s");
  row("generator: one page at the hardest targets, one core (mean / slowest of 6)", r && !std::isnan(mean),
      fmt("%.2f s / ", mean) + fmt("%.2f s", slowest), "mean <= 2 s", mean <= 2.0);
}

void serverRow() {
  const Run* ours = find("net_load_bench", "BM_LoadContentServer");
  const Run* nginx = find("net_load_bench", "BM_LoadNginx");
  const double a = counter(ours, "pages_per_s"), b = counter(nginx, "pages_per_s");
  // Both servers must have run, so a machine without nginx gets MISSING here and the report exits
  // with 1. Requiring b > 0 also guards the division below. With 3000 pages/s against 5000 the
  // ratio is 0.60, which passes.
  const bool have = ours && nginx && !std::isnan(a) && !std::isnan(b) && b > 0;
  row("content server: page fetches/s, 50 clients on loopback (ours / nginx)", have,
      fmt("%.0f / ", a) + fmt("%.0f = ", b) + fmt("%.2f", have ? a / b : 0), "ours >= 0.5 x nginx",
      have && a >= 0.5 * b);
}

void webRows() {
  const Run* r = find("web_load_bench", "BM_WebLoadOnPhoneLink");
  // Byte counts are compared in bytes and only printed in MiB or KiB: 4 MiB is 4194304 bytes and
  // 50 KiB is 51200.
  const double firstBytes = counter(r, "firstBytes"), firstMs = counter(r, "firstMs");
  const double repeatBytes = counter(r, "repeatBytes"), repeatMs = counter(r, "repeatMs");
  const std::string link = " (9 Mbit/s, 40 ms, phone screen)";
  row("browser: bytes before the first frame, first visit" + link, r && !std::isnan(firstBytes),
      fmt("%.2f MiB", firstBytes / 1048576), "<= 4 MiB", firstBytes <= 4 * 1048576.0);
  row("browser: first frame, first visit" + link, r && !std::isnan(firstMs), fmt("%.0f ms", firstMs), "<= 4000 ms",
      firstMs <= 4000);
  // Two budgets share this row: the time may equal its limit, but the bytes must stay strictly
  // below theirs.
  row("browser: first frame, repeat visit (service worker)" + link, r && !std::isnan(repeatMs),
      fmt("%.0f ms", repeatMs) + fmt(", %.1f KiB", repeatBytes / 1024), "<= 1000 ms, < 50 KiB",
      repeatMs <= 1000 && repeatBytes < 50 * 1024.0);
}

}  // namespace

// Loads every result, builds the rows, then prints them in the order they were added. Exit status
// 2 means wrong usage, which a calling script can tell from 1, a missed budget.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_report RESULTS_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // These names serve both as file names and as the keys the row functions pass to find. A program
  // left out here makes its rows MISSING even if its file exists.
  for (const char* p : {"startup_bench", "play_frame_bench", "session_memory_bench", "levels_bench", "solver_bench",
                        "editor_frame_bench", "net_load_bench", "bench_engine_core", "web_load_bench"})
    load(dir, p);
  startupRows();
  frameRows("BM_PlayFrameDuringBallRun", "during the ball run");
  frameRows("BM_PlayFrameDuringDrag", "during a drag");
  levelRows();
  actionRow();
  memoryRow();
  solverRows();
  editorFrameRow();
  generatorRow();
  serverRow();
  webRows();

  // Column widths depend on the longest cell, so the rows are collected in full before the first
  // is printed.
  size_t w[3] = {6, 5, 6};
  for (const Row& r : gRows) {
    w[0] = std::max(w[0], r.figure.size());
    w[1] = std::max(w[1], r.value.size());
    w[2] = std::max(w[2], r.budget.size());
  }
  // The `*` in a printf format takes its width as an int, hence the casts from size_t. The last
  // column is fixed at 7, the length of "MISSING".
  auto line = [&](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    std::printf("| %-*s | %-*s | %-*s | %-7s |\n", int(w[0]), a.c_str(), int(w[1]), b.c_str(), int(w[2]), c.c_str(),
                d.c_str());
  };
  line("figure", "measured", "budget", "mark");
  // Two dashes more than each width, for the space on either side of a cell; the fixed column gets
  // 7 + 2 = 9.
  std::printf("|%s|%s|%s|---------|\n", std::string(w[0] + 2, '-').c_str(), std::string(w[1] + 2, '-').c_str(),
              std::string(w[2] + 2, '-').c_str());
  for (const Row& r : gRows) line(r.figure, r.value, r.budget, r.mark);
  std::printf("%d of %zu figures within budget\n", static_cast<int>(gRows.size()) - gMissed, gRows.size());
  return gMissed ? 1 : 0;
}
