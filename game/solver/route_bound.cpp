#include "solver/route_bound.h"

#include <cstddef>

#include "core/direction.h"
#include "core/tile_rules.h"

namespace solver {
namespace {

constexpr int kMostSide = 5;
constexpr int kMostStates = kMostSide * kMostSide * 4 + 1;

// The side the ball leaves a tile of `code` by when it enters moving in
// dir; -1 when it cannot enter or cannot leave (an empty cell neither).
int exitSide(int code, int dir) {
  if (code == 0) return -1;
  const core::StoneBox box = core::StoneBox::fromCode(code);
  const int out = box.checkIn(dir) ? box.getPosOut(dir) : -1;
  return core::isDirection(out) ? out : -1;
}

}  // namespace

int fewestMovesAtLeast(const core::Board& board) {
  const int n = board.n;
  if (n < 1 || n > kMostSide || static_cast<int>(board.codes.size()) != n * n || !board.isCell(board.startIndex) ||
      !board.isCell(board.finishIndex))
    return kNoTrack;
  const core::BoardGeometry g = board.geometry();
  const core::Vec2I first = g.getIdxCheckByDirect(board.startIndex, board.startSide);
  if (!g.isInMatrix(first)) return kNoTrack;
  // A state is the ball entering a cell moving in a direction; reaching the
  // finish is the last one. The cheapest walk with costs 0 and 1: a deque
  // whose front holds the cheaper states, so the finish is settled when it
  // comes out.
  const int goal = n * n * 4;
  // On the stack: a search may ask this for every board it meets.
  int cost[kMostStates];
  for (int i = 0; i <= goal; ++i) cost[i] = kNoTrack;
  int queue[4 * kMostStates];
  std::size_t front = 2 * (goal + 1), back = front;
  const auto reach = [&](int state, int c, bool cheap) {
    if (c >= cost[state]) return;
    cost[state] = c;
    if (cheap) queue[--front] = state;
    else queue[back++] = state;
  };
  reach(g.indexOf(first) * 4 + board.startSide, 0, true);
  while (front < back) {
    const int state = queue[front++];
    if (state == goal) return cost[goal];
    const int cell = state / 4, dir = state % 4, c = cost[state];
    const int code = board.codes[cell];
    // An empty cell or a tile the player may move can take any tile.
    const bool changeable = code == 0 || core::isPickableCode(code);
    const int own = exitSide(code, dir);
    for (int out = 0; out < 4; ++out) {
      const bool fits = out == own;
      if (!fits && (!changeable || out == core::opposite(dir))) continue;
      const int r = cell / n + core::rowStep(out), col = cell % n + core::colStep(out);
      if (r < 0 || r >= n || col < 0 || col >= n) continue;
      const int next = r * n + col;
      if (next == board.finishIndex) {
        if (core::checkIn(core::typeOfCode(board.codes[next]), out)) reach(goal, c + !fits, fits);
        continue;
      }
      reach(next * 4 + out, c + !fits, fits);
    }
  }
  return kNoTrack;
}

}  // namespace solver
