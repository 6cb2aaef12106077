// pebbleway-web-moves LEVEL ASSETS_DIR: one shortest solution of a packaged
// level for the browser test, as JSON: the board size and each move with
// the cell centres it touches, in the board node's own units (0..980, origin
// bottom-left). The test places them through the board's bounds on screen.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/board.h"
#include "core/board_geometry.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "solver/solver.h"

namespace {

void printCell(int n, int index) {
  core::PointF p = core::convertIdxToPos(n, {index / n, index % n});
  std::printf("[%.2f,%.2f]", p.x, p.y);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pebbleway-web-moves LEVEL ASSETS_DIR\n");
    return 2;
  }
  const int level = std::atoi(argv[1]);
  if (level < 1) {
    std::fprintf(stderr, "pebbleway-web-moves: bad level %s\n", argv[1]);
    return 2;
  }
  const std::string path = std::string(argv[2]) + "/" + core::packagedPagePath(core::pageOfLevel(level));
  std::ifstream in(path);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto record = core::parseLevelRecord(core::findRecordInPage(page, core::idOfLevel(level)), &why);
  if (!record) {
    std::fprintf(stderr, "pebbleway-web-moves: level %d not readable from %s: %s\n", level, path.c_str(), why.c_str());
    return 1;
  }
  solver::SolveResult solved = solver::solve(core::Board::fromCodes(record->size, record->cells));
  if (solved.status != solver::SolveStatus::Solved) {
    std::fprintf(stderr, "pebbleway-web-moves: level %d: %s\n", level, solver::statusName(solved.status));
    return 1;
  }
  const int n = record->size;
  std::printf("{\"level\":%d,\"n\":%d,\"moves\":[", level, n);
  for (size_t i = 0; i < solved.moves.size(); ++i) {
    const solver::Move& m = solved.moves[i];
    std::printf("%s{\"kind\":\"%s\",\"from\":", i ? "," : "", m.kind == solver::Move::Tap ? "tap" : "drag");
    printCell(n, m.from);
    if (m.kind != solver::Move::Tap) {
      std::printf(",\"to\":");
      printCell(n, m.to);
    }
    std::printf("}");
  }
  std::printf("]}\n");
  return 0;
}
