/*
 * Tests a record's hint in stages and stops at the first failure, leaving the reason in why. The
 * hint tiles are first laid on an otherwise empty board and compared with the walk the game makes
 * there; only then is the scrambled board asked whether it still has the tiles. Route cells index
 * r.cells directly, so the record must carry a code for each of its size * size cells.
 */
#include "hint_check.h"

#include <algorithm>
#include <map>

#include "core/hint_record.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "core/tile_rules.h"

namespace levels {

bool checkHint(const core::LevelRecord& r, std::string& why) {
  const int cells = r.size * r.size;
  if (r.route.size() < 4) {
    why = "hint route has " + std::to_string(r.route.size()) + " cells, fewer than four";
    return false;
  }
  // The loops below use one index for both route and routeCodes, so equal lengths must be settled
  // first.
  if (r.routeCodes.size() != r.route.size() || r.shapes.size() != r.route.size()) {
    why = "fields 3, 4 and 5 differ in length";
    return false;
  }
  std::vector<int> codes(cells, 0);
  for (size_t i = 0; i < r.route.size(); ++i) {
    const int cell = r.route[i], code = r.routeCodes[i];
    if (cell < 0 || cell >= cells) {
      why = "hint cell " + std::to_string(cell) + " is off the board";
      return false;
    }
    // A double corner used both ways stands in the route twice, which is fine as long as both
    // entries give the same code.
    if (codes[cell] != 0 && codes[cell] != code) {
      why = "hint cell " + std::to_string(cell) + " holds two codes";
      return false;
    }
    codes[cell] = code;
  }
  core::Board solved = core::Board::fromCodes(r.size, codes);
  if (solved.startIndex != r.route.front() || solved.finishIndex != r.route.back()) {
    why = "hint route does not run from the start to the finish";
    return false;
  }
  core::RouteCheck walk = core::checkFinishGame(solved);
  if (!walk.solved) {
    why = "walking the hint tiles from the start does not reach the finish through its opening";
    return false;
  }
  if (const std::vector<int> passed = walk.cells(); passed != r.route) {
    why = "walk passes " + core::joinInts(passed) + ", hint says " + core::joinInts(r.route);
    return false;
  }
  if (core::routeShapes(solved, r.route) != r.shapes) {
    why = "hint shapes " + core::joinInts(r.shapes) + " are not " + core::joinInts(core::routeShapes(solved, r.route));
    return false;
  }
  // Fixed tiles never move, so the scrambled board keeps them in place; the
  // movable route tiles must all be on the board somewhere, a turnable
  // straight whichever way it faces.
  auto tileOf = [](int code) { return std::min(code, core::turnedStraightCode(code)); };
  std::map<int, int> available;
  for (int c : r.cells)
    if (core::isPickableCode(c)) ++available[tileOf(c)];
  std::map<int, int> needed;
  for (size_t i = 0; i < r.route.size(); ++i) {
    const int cell = r.route[i], code = r.routeCodes[i];
    if (!core::isPickableCode(code)) {
      if (r.cells[cell] != code) {
        why = "fixed route tile " + std::to_string(code) + " of cell " + std::to_string(cell) + " is not on the board";
        return false;
      }
    } else if (std::count(r.route.begin(), r.route.begin() + i, cell) == 0) {
      // A cell passed twice is one tile, so only its first visit counts: cells 5, 6, 10, 9, 5 need
      // four tiles, not five.
      ++needed[tileOf(code)];
    }
  }
  for (auto [code, count] : needed) {
    // A tile missing from the board reads as zero here. Spare copies do no harm, since decoys may
    // be of the same kinds as route tiles.
    if (available[code] < count) {
      why = "the board lacks movable route tile " + std::to_string(code);
      return false;
    }
  }
  return true;
}

}  // namespace levels
