#include "solver/next_move.h"

#include <algorithm>
#include <climits>

#include "core/route_walk.h"

namespace solver {

NextMove nextMoveOf(const SolveResult& solved) {
  NextMove next;
  next.status = solved.status;
  if (solved.status != SolveStatus::Solved) return next;
  next.movesLeft = solved.minMoves;
  next.shortest = solved.shortest;
  if (!solved.moves.empty()) next.move = solved.moves.front();
  return next;
}

namespace {
// The one move that makes `to` from `from`, if there is one.
std::optional<Move> moveBetween(int n, const std::vector<int>& from, const std::vector<int>& to) {
  const core::Board before = core::Board::fromCodes(n, from);
  for (const Move& m : legalMoves(before)) {
    core::Board after = before;
    if (applyMove(after, m) && after.codes == to) return m;
  }
  return std::nullopt;
}
}  // namespace

bool settlesHint(const SolveResult& solved) {
  if (solved.status == SolveStatus::Solved) return solved.shortest;
  return solved.status != SolveStatus::LimitReached;
}

NextMove nextMove(const core::Board& board, const SolveLimits& limits) { return nextMoveOf(solve(board, limits)); }

core::Move playMoveOf(const core::PlayState& state, const Move& move) {
  // Checked first because tileAt is then asked about that cell.
  if (!state.isCell(move.from)) return {};
  const int tile = state.tileAt(move.from).id;
  if (move.kind == Move::Tap) return core::Move::turn(tile, move.from);
  return core::Move::slide(tile, move.from, move.to);
}

std::optional<NextMove> NextMoveCache::find(const core::Board& board) const {
  auto at = boards_.find(board.codes);
  if (at == boards_.end()) return std::nullopt;
  return at->second;
}

void NextMoveCache::keep(const core::Board& board, const std::vector<Move>& solution) {
  std::vector<std::pair<std::vector<int>, NextMove>> passed;
  core::Board work = board;
  const int length = static_cast<int>(solution.size());
  for (int k = 0; k < length; ++k) {
    passed.push_back({work.codes, {SolveStatus::Solved, solution[k], length - k}});
    if (!applyMove(work, solution[k])) return;
  }
  // A list that ends short of the finish would hand out wrong counts.
  if (!core::checkFinishGame(work).solved) return;
  passed.push_back({work.codes, {SolveStatus::Solved, Move{}, 0}});
  for (auto& [codes, next] : passed) keepBoard(std::move(codes), next);
}

void NextMoveCache::keepBoard(std::vector<int> codes, const NextMove& next) {
  auto at = boards_.find(codes);
  if (at == boards_.end()) {
    boards_.emplace(std::move(codes), next);
    return;
  }
  // A proven fewest beats any way; a shorter way beats a longer one.
  const NextMove& was = at->second;
  if ((next.shortest && !was.shortest) || (next.shortest == was.shortest && next.movesLeft < was.movesLeft))
    at->second = next;
}

void NextMoveCache::keepAnswer(const core::Board& board, const SolveResult& solved) {
  if (solved.status != SolveStatus::Solved) return;
  if (solved.viaKnown < 0) {
    keep(board, solved.moves);
    return;
  }
  // The moves end on a known board, which is kept already.
  core::Board work = board;
  const int length = static_cast<int>(solved.moves.size());
  std::vector<std::pair<std::vector<int>, NextMove>> passed;
  for (int k = 0; k < length; ++k) {
    passed.push_back({work.codes, {SolveStatus::Solved, solved.moves[k], solved.minMoves - k, solved.shortest}});
    if (!applyMove(work, solved.moves[k])) return;
  }
  for (auto& [codes, next] : passed) keepBoard(std::move(codes), next);
  // The known board it ends on may be one the player made, not yet kept:
  // its way goes on along the player's boards to a kept one.
  keepPlayedWay(work, solved.minMoves - length, solved.shortest);
}

void NextMoveCache::boardMade(const core::Board& board) {
  Played made{board.codes, false};
  if (!played_.empty()) {
    if (played_.back().codes == board.codes) return;
    made.fromLast = moveBetween(board.n, played_.back().codes, board.codes).has_value();
  }
  played_.push_back(std::move(made));
  if (played_.size() > kMostPlayedBoards) played_.erase(played_.begin(), played_.begin() + kMostPlayedBoards / 4);
}

std::vector<int> NextMoveCache::playedLeft() const {
  // A board the player made is one move from its neighbours in the list:
  // its way is the shortest of theirs plus one, which two sweeps settle
  // along a chain (a board met twice joins through the map of ways).
  std::vector<int> left(played_.size(), INT_MAX);
  std::map<std::vector<int>, int> best;
  for (const auto& [codes, next] : boards_)
    if (next.status == SolveStatus::Solved) best.emplace(codes, next.movesLeft);
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (size_t i = 0; i < played_.size(); ++i) {
      if (auto at = best.find(played_[i].codes); at != best.end()) left[i] = std::min(left[i], at->second);
      if (i > 0 && played_[i].fromLast && left[i - 1] != INT_MAX) left[i] = std::min(left[i], left[i - 1] + 1);
      if (left[i] != INT_MAX) {
        auto [at, added] = best.emplace(played_[i].codes, left[i]);
        if (!added) at->second = std::min(at->second, left[i]);
      }
    }
    for (size_t i = played_.size(); i-- > 1;) {
      if (!played_[i].fromLast || left[i] == INT_MAX || left[i] + 1 >= left[i - 1]) continue;
      left[i - 1] = left[i] + 1;
      best[played_[i - 1].codes] = std::min(best[played_[i - 1].codes], left[i - 1]);
    }
  }
  return left;
}

std::vector<KnownBoard> NextMoveCache::known() const {
  std::vector<KnownBoard> out;
  out.reserve(boards_.size() + played_.size());
  for (const auto& [codes, next] : boards_)
    if (next.status == SolveStatus::Solved) out.push_back({codes, next.movesLeft});
  const std::vector<int> left = playedLeft();
  for (size_t i = 0; i < played_.size(); ++i) {
    if (left[i] == INT_MAX || boards_.count(played_[i].codes)) continue;
    out.push_back({played_[i].codes, left[i]});
  }
  return out;
}

void NextMoveCache::keepPlayedWay(core::Board board, int movesLeft, bool shortest) {
  const std::vector<int> left = playedLeft();
  while (!boards_.count(board.codes) && movesLeft > 0) {
    // A copy of the board with this way, and its neighbour one nearer.
    std::optional<Move> step;
    for (size_t i = 0; i < played_.size() && !step; ++i) {
      if (left[i] != movesLeft || played_[i].codes != board.codes) continue;
      if (i > 0 && played_[i].fromLast && left[i - 1] == movesLeft - 1)
        step = moveBetween(board.n, board.codes, played_[i - 1].codes);
      else if (i + 1 < played_.size() && played_[i + 1].fromLast && left[i + 1] == movesLeft - 1)
        step = moveBetween(board.n, board.codes, played_[i + 1].codes);
    }
    if (!step) return;
    keepBoard(board.codes, {SolveStatus::Solved, *step, movesLeft, shortest});
    if (!applyMove(board, *step)) return;
    --movesLeft;
  }
}

}  // namespace solver
