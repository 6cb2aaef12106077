#pragma once
// Finds the next-move hint for the board as it stands without holding a
// frame. The boards of earlier answers and a search capped to what fits in
// a frame answer at once; a board they do not settle is searched on a worker
// thread, polled from the frame update. Each answer's solution is kept for
// the level, so following the hints costs no search after the first. A
// search far from the finish takes longer than a press should wait, so the
// screen starts one for every board the player makes once hints are
// unlocked (prefetch), and a press finds it done or under way. The level's
// own solution and the boards the player made lead back to the finish, so a
// search that reaches its cap still answers, with a move on such a way.
#include <cstddef>
#include <optional>
#include <vector>

#include "core/board.h"
#include "solver/next_move.h"
#include "solver/search_budget.h"
#include "solver/search_task.h"

class NextMoveWorker {
 public:
  static constexpr size_t kQuickStates = solver::kFrameSearchStates;
  static constexpr size_t kMostStates = solver::kHintSearchStates;
  size_t quickStates = kQuickStates;

  NextMoveWorker() = default;
  NextMoveWorker(const NextMoveWorker&) = delete;
  NextMoveWorker& operator=(const NextMoveWorker&) = delete;
  ~NextMoveWorker() { stop(); }

  // The level's start and a shortest solution of it (the stars' search
  // finds one); its boards answer at once.
  void knowSolution(const core::Board& start, const std::vector<solver::Move>& solution);
  // A board the player made, whether or not hints are unlocked.
  void boardMade(const core::Board& board) { cache_.boardMade(board); }
  // The answer for the board at once when it is known (kept boards, a
  // search done) or the quick search settles it; otherwise nullopt, and the
  // full search runs on the worker (one already running for this board
  // goes on). A search for another board is dropped first.
  std::optional<solver::NextMove> start(const core::Board& board);
  // Starts finding the answer for the board on the worker, in the frame only
  // from the kept boards; nothing when it is already known or under way.
  void prefetch(const core::Board& board);
  bool pending() const { return search_.running(); }
  // The worker's answer once it is done, without waiting; it stays known
  // for the board.
  std::optional<solver::NextMove> poll();
  // Asks a running search to stop and waits until it has; the board's
  // answer is forgotten.
  void stop();
  // Stops, and forgets the boards kept: a new level.
  void forget();
  size_t keptBoards() const { return cache_.size(); }

 private:
  bool isFor(const core::Board& board) const { return searching_ && board.codes == board_.codes; }
  void launch();
  solver::NextMove take(const solver::SolveResult& solved);

  core::Board board_;
  bool searching_ = false;  // board_ is the board asked about
  std::optional<solver::NextMove> ready_;
  solver::NextMoveCache cache_;
  solver::SearchTask<solver::SolveResult> search_;
};
