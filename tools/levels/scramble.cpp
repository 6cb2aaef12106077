/*
 * Walks from the solved board one random legal move at a time, keeping the boards passed in a set
 * so that new ones are preferred.
 */
#include "scramble.h"

#include <set>

#include "solver/moves.h"

namespace levels {

core::Board scramble(const core::Board& solved, int steps, LevelRng& rng) {
  core::Board board = solved;
  std::set<std::vector<int>> visited = {board.codes};
  // Cell -1 matches no real move, so nothing counts as an undo on the first step.
  solver::Move last{solver::Move::Tap, -1, -1};
  for (int step = 0; step < steps; ++step) {
    std::vector<solver::Move> fresh, any;
    for (const solver::Move& m : solver::legalMoves(board)) {
      // After a slide from 5 to 6, the slide from 6 to 5 is dropped; after a tap, another tap on
      // the same cell is.
      const bool undo = m.kind == solver::Move::Slide ? (m.from == last.to && m.to == last.from)
                                                       : (last.kind == solver::Move::Tap && m.from == last.from);
      if (undo) continue;
      any.push_back(m);
      core::Board next = board;
      solver::applyMove(next, m);
      if (!visited.count(next.codes)) fresh.push_back(m);
    }
    const std::vector<solver::Move>& from = fresh.empty() ? any : fresh;
    // With nothing but the undo left, the walk ends early.
    if (from.empty()) break;
    last = rng.pick(from);
    solver::applyMove(board, last);
    visited.insert(board.codes);
  }
  return board;
}

}  // namespace levels
