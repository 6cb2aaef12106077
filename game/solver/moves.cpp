/*
 * Lists, checks and plays solver moves with the rules of core, so the solver keeps none of its
 * own. legalMoves and applyMove both take slides from core::slideTargets and therefore agree on
 * what is legal.
 */
#include "solver/moves.h"

#include <algorithm>

#include "core/board_moves.h"
#include "core/tile_rules.h"

namespace solver {

std::vector<Move> legalMoves(const core::Board& board) {
  std::vector<Move> moves;
  for (int i = 0; i < board.cellCount(); ++i)
    for (int target : core::slideTargets(board, i)) moves.push_back({Move::Slide, i, target});
  // A tap names its cell in both from and to; applyMove refuses one where they differ.
  for (int i = 0; i < board.cellCount(); ++i)
    if (core::isPickable(board, i) && core::isTurnableType(core::typeOfCode(board.codes[i])))
      moves.push_back({Move::Tap, i, i});
  return moves;
}

bool applyMove(core::Board& board, const Move& move) {
  if (move.kind == Move::Tap) return move.from == move.to && core::tapTile(board, move.from);
  std::vector<int> targets = core::slideTargets(board, move.from);
  // Tested before swapBox is called, so a target outside the empty run leaves the board untouched.
  if (std::find(targets.begin(), targets.end(), move.to) == targets.end()) return false;
  int touched = move.from;
  return core::swapBox(board, touched, board.geometry().cellOf(move.to)) == core::SwapOutcome::Moved;
}

std::string describeMove(const Move& move) {
  if (move.kind == Move::Tap) return "tap " + std::to_string(move.from);
  return "slide " + std::to_string(move.from) + ">" + std::to_string(move.to);
}

}  // namespace solver
