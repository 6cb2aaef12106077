/*
 * Turns a page's difficulty target into layout parameters, and those into a solved board. A random
 * depth-first search finds the route as a list of passes; the builder makes a tile code of each
 * pass, fills the cells left over, and walks the finished board to confirm the route. Every choice
 * draws from the one LevelRng passed in, so adding, dropping or reordering a draw changes the
 * levels that follow from the same seed.
 */
#include "solved_layout.h"

#include <algorithm>

#include "core/direction.h"
#include "core/route_walk.h"
#include "core/tile_rules.h"

namespace levels {
namespace {

using core::opposite;

// One trip through one cell; a double corner used both ways yields two of these with the same
// cell.
struct Pass {
  int cell;
  int in;   // side the ball enters by
  int out;  // side it leaves by
};

// Even sides are horizontal and odd ones vertical, so an odd sum means one of each: 0 and 3 make a
// corner, 0 and 2 a straight.
bool isCorner(int a, int b) { return (a + b) % 2 == 1; }
bool inPair(int side, int a, int b) { return side == a || side == b; }

// Backtracking search for a route. uses_ counts the passes through a cell, with 2 meaning closed;
// firstIn_ and firstOut_ keep the sides of the first pass so that a second can be fitted to it.
// The budget is not refilled, so an object is good for one run.
class RouteSearch {
 public:
  RouteSearch(const LayoutParams& p, LevelRng& rng) : p_(p), rng_(rng), n_(p.n) {
    uses_.assign(n_ * n_, 0);
    firstIn_.assign(n_ * n_, -1);
    firstOut_.assign(n_ * n_, -1);
  }

  bool run() {
    start_ = static_cast<int>(rng_.below(static_cast<uint32_t>(n_ * n_)));
    std::vector<int> sides = {0, 1, 2, 3};
    rng_.shuffle(sides);
    // The fewest passes wanted; the route ends at the first chance from there on, and may grow up
    // to maxMiddles.
    desired_ = rng_.range(p_.minMiddles, p_.maxMiddles);
    for (int side : sides) {
      int next = neighbour(start_, side);
      if (next < 0) continue;
      startSide_ = side;
      uses_[start_] = 2;  // never entered
      if (extend(next, side)) return true;
      uses_[start_] = 0;
      if (budget_ <= 0) return false;
    }
    return false;
  }

  int start() const { return start_; }
  int startSide() const { return startSide_; }
  int finish() const { return finish_; }
  int finishSide() const { return finishSide_; }
  const std::vector<Pass>& passes() const { return passes_; }

 private:
  // Row and column are checked apart so a step cannot wrap: one column past cell 3 of a board 4
  // wide gives -1, not cell 4.
  int neighbour(int cell, int dir) const {
    int r = cell / n_ + core::rowStep(dir), c = cell % n_ + core::colStep(dir);
    return (r < 0 || r >= n_ || c < 0 || c >= n_) ? -1 : r * n_ + c;
  }

  // May the route pass through this cell (again) entering while moving dir?
  bool canEnter(int cell, int dir) const {
    if (cell == start_) return false;
    if (uses_[cell] == 0) return true;
    if (uses_[cell] != 1) return false;
    // A second pass makes the cell a double corner: both passes must be
    // corners using the four sides between them.
    return isCorner(firstIn_[cell], firstOut_[cell]) && !inPair(opposite(dir), firstIn_[cell], firstOut_[cell]);
  }

  // On success passes_ holds the whole route. On failure the cell's marks and passes_ are as they
  // were before the call, but the budget spent stays spent, which bounds the search across all
  // branches.
  bool extend(int cell, int dir) {
    if (--budget_ < 0) return false;
    const int in = opposite(dir);
    std::vector<int> exits;
    const bool revisit = uses_[cell] == 1;
    if (revisit) {
      // Entry and the first pass take three sides, so one exit remains: after a first pass by 0
      // and 1, entering by 2 must leave by 3.
      for (int s = 0; s < 4; ++s)
        if (s != in && !inPair(s, firstIn_[cell], firstOut_[cell])) exits.push_back(s);
    } else {
      for (int s = 0; s < 4; ++s)
        if (s != in) exits.push_back(s);
      rng_.shuffle(exits);
    }
    ++uses_[cell];
    if (!revisit) {
      firstIn_[cell] = in;
    }
    for (int out : exits) {
      const int next = neighbour(cell, out);
      if (next < 0) continue;
      // Set before going deeper, because canEnter reads it when the route comes back to this cell.
      if (!revisit) firstOut_[cell] = out;
      passes_.push_back({cell, in, out});
      const int count = static_cast<int>(passes_.size());
      if (count >= desired_ && uses_[next] == 0 && next != start_) {
        finish_ = next;
        finishSide_ = opposite(out);
        return true;
      }
      if (count < p_.maxMiddles && canEnter(next, out)) {
        const bool second = uses_[next] == 1;
        // The draw is made for second passes only; a fresh cell is entered without one.
        if (!second || rng_.percent(p_.revisitPercent)) {
          if (extend(next, out)) return true;
        }
      }
      passes_.pop_back();
      if (budget_ <= 0) break;
    }
    --uses_[cell];
    // A failed second pass keeps these sides, as the first pass is still on the route.
    if (!revisit) firstIn_[cell] = firstOut_[cell] = -1;
    return false;
  }

  const LayoutParams& p_;
  LevelRng& rng_;
  int n_;
  int budget_ = 3000;
  int desired_ = 2;
  int start_ = -1, startSide_ = -1, finish_ = -1, finishSide_ = -1;
  std::vector<int> uses_, firstIn_, firstOut_;
  std::vector<Pass> passes_;
};

// Expects opposite sides. The conveyor draw comes first, so turnablePercent applies to what it
// leaves: at 15 and 15, about 12.75 of 100 straights are turnable. A conveyor's type follows the
// direction of travel, since it works one way only.
int straightOrVariant(int in, int out, const LayoutParams& p, LevelRng& rng) {
  const bool horizontal = in % 2 == 0;
  if (rng.percent(p.conveyorPercent)) {
    if (horizontal) return out == core::kRight ? 2 : 3;
    return out == core::kUp ? 4 : 5;
  }
  if (rng.percent(p.turnablePercent)) return horizontal ? core::kTypeTurnH : core::kTypeTurnV;
  return horizontal ? 6 : 7;
}

int cornerType(int a, int b) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  if (lo == 0 && hi == 1) return 8;
  if (lo == 0 && hi == 3) return 9;
  if (lo == 1 && hi == 2) return 10;
  return 11;  // 2 and 3
}

// The double corner that holds the corner of sides a and b.
int doubleCornerFor(int a, int b) {
  // Types 8 and 11 share no side and together form 12; 9 and 10 likewise form 13. Either pass of a
  // cell therefore gives the same answer.
  const int t = cornerType(a, b);
  return (t == 8 || t == 11) ? 12 : 13;
}

constexpr int kDecoyTypes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 30, 31};

}  // namespace

LayoutParams layoutParamsFor(int page, int id, int n, const DifficultyBand& band, LevelRng& rng) {
  LayoutParams p;
  p.n = n;
  if (page < 1) p.conveyorPercent = 0;
  if (page < 2) p.turnablePercent = 0;
  if (page < 3) p.doubleCornerPercent = p.revisitPercent = 0;
  const int t = band.target;
  // Harder targets get longer routes, up to a cap: target 8 gives 4 to 7 passes on a 4x4 board and
  // 5 to 9 on a larger one.
  if (n == 4) {
    p.minMiddles = std::min(5, 2 + t / 4);
    p.maxMiddles = std::min(9, 3 + t / 2);
  } else {
    p.minMiddles = std::min(8, 3 + t / 3);
    p.maxMiddles = std::min(13, 5 + t / 2);
  }
  if (t <= 3)
    p.empties = 2 + static_cast<int>(rng.below(2));
  else if (t <= 7)
    p.empties = 1 + static_cast<int>(rng.below(2));
  else
    p.empties = rng.percent(25) ? 2 : 1;
  if (n == 5 && t <= 7) ++p.empties;
  // Target 5 gives 25 percent; from target 12 on the floor of 12 holds.
  p.fixedRoutePercent = std::max(12, 35 - 2 * t);
  const LevelRole role = levelRole(page, id);
  // Set after the page limits above so that the role wins. It makes a second pass likely but
  // cannot promise one, as the route must still come back to a corner.
  if (role.doubleCornerTwice) p.doubleCornerPercent = p.revisitPercent = 100;
  if (role.needsTurn) p.turnablePercent = 70;
  p.decoyType = role.decoyType;
  if (page > kLastCommittedPage) {
    // Movable decoys multiply the positions a proof must visit; the deep
    // targets of generated pages are reached within budget with fewer.
    p.fixedDecoyPercent = 50;
  }
  if (page == 0 && id == 1) {
    // The teaching level: a short track, room to move, nothing to mislead.
    p.minMiddles = 2;
    p.maxMiddles = 3;
    p.empties = 4;
    p.decoys = false;
  }
  return p;
}

std::optional<SolvedLayout> buildSolvedLayout(const LayoutParams& p, LevelRng& rng) {
  const int cells = p.n * p.n;
  if (p.minMiddles + 2 + p.empties > cells) return std::nullopt;
  RouteSearch search(p, rng);
  if (!search.run()) return std::nullopt;

  // -1 marks a cell not yet decided, as 0 is already the code of an empty cell.
  std::vector<int> codes(cells, -1);
  std::vector<int> passCount(cells, 0);
  // Counted ahead of the tile choice, so the first pass of a cell already knows whether a second
  // one needs a double corner.
  for (const Pass& pass : search.passes()) ++passCount[pass.cell];
  codes[search.start()] = core::kCodeStartFirst + 2 * search.startSide();
  codes[search.finish()] = 72 + 2 * search.finishSide();
  for (const Pass& pass : search.passes()) {
    if (codes[pass.cell] >= 0) continue;  // second pass of a double corner
    int type;
    if (passCount[pass.cell] == 2)
      type = doubleCornerFor(pass.in, pass.out);
    else if (!isCorner(pass.in, pass.out))
      type = straightOrVariant(pass.in, pass.out, p, rng);
    else
      type = rng.percent(p.doubleCornerPercent) ? doubleCornerFor(pass.in, pass.out) : cornerType(pass.in, pass.out);
    // Turnable straights are fixed a third as often, in whole numbers: 25 percent becomes 8.
    const int fixedPercent = core::isTurnableType(type) ? p.fixedRoutePercent / 3 : p.fixedRoutePercent;
    codes[pass.cell] = core::codeOf(type, rng.percent(fixedPercent) ? 1 : 0);
  }

  std::vector<int> free;
  for (int i = 0; i < cells; ++i)
    if (codes[i] < 0) free.push_back(i);
  // The check at the top allowed only for the shortest route; a longer one may leave too few
  // cells.
  if (static_cast<int>(free.size()) < p.empties) return std::nullopt;
  rng.shuffle(free);
  // The shuffled position decides a cell's part. With one empty and a decoyType, k = 0 is empty, k
  // = 1 the decoy, k = 2 a block, and the rest are rolled. If only p.empties cells are free, the
  // decoy is not placed.
  for (size_t k = 0; k < free.size(); ++k) {
    const int cell = free[k];
    if (static_cast<int>(k) < p.empties) {
      codes[cell] = 0;
      continue;
    }
    if (p.decoyType >= 0 && static_cast<int>(k) == p.empties) {
      codes[cell] = core::codeOf(p.decoyType, rng.percent(p.fixedDecoyPercent) ? 1 : 0);
      continue;
    }
    if (p.decoyType >= 0 && static_cast<int>(k) == p.empties + 1) {
      codes[cell] = rng.percent(50) ? 3 : 2;
      continue;
    }
    // One roll is split into ranges: by default 0 to 34 is a fixed block, 35 to 59 a movable one,
    // and 60 to 99 a decoy.
    const int roll = static_cast<int>(rng.below(100));
    if (roll < p.fixedBlockPercent) {
      codes[cell] = 3;
    } else if (roll < p.fixedBlockPercent + p.movableBlockPercent) {
      codes[cell] = 2;
    } else if (!p.decoys) {
      codes[cell] = rng.percent(50) ? 3 : 2;
    } else {
      // Decoys are of the kinds the route may use.
      std::vector<int> decoys;
      for (int type : kDecoyTypes) {
        // A percentage of zero bars the kind off the route too, so a page does not show a tile it
        // has yet to bring in.
        if (type >= 2 && type <= 5 && p.conveyorPercent == 0) continue;
        if (core::isTurnableType(type) && p.turnablePercent == 0) continue;
        if ((type == 12 || type == 13) && p.doubleCornerPercent == 0) continue;
        decoys.push_back(type);
      }
      codes[cell] = core::codeOf(rng.pick(decoys), rng.percent(p.fixedDecoyPercent) ? 1 : 0);
    }
  }

  SolvedLayout layout;
  layout.board = core::Board::fromCodes(p.n, codes);
  layout.route.push_back(search.start());
  for (const Pass& pass : search.passes()) layout.route.push_back(pass.cell);
  layout.route.push_back(search.finish());
  // The game's own walk has the last word: a board is returned only if it passes the searched
  // cells in the same order, repeats included.
  core::RouteCheck check = core::checkFinishGame(layout.board);
  if (!check.solved || check.cells() != layout.route) return std::nullopt;
  return layout;
}

}  // namespace levels
