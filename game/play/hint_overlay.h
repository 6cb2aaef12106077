#pragma once
// The hints laid over the board: the solution route the level was built
// from, unlocked by a rewarded video for the play and toggled by later
// presses, and the next move from the board as it stands (the tile to move
// pulses; an arrow shows where it goes, "next_move_arrow", or a ring over a
// straight to turn, "next_move_turn"). The next move takes the mark away.
#include <optional>
#include <vector>

#include "eng/base/geometry.h"
#include "play/next_move_worker.h"

namespace eng {
class Sprite;
}  // namespace eng
class PlayBoard;

class HintOverlay {
 public:
  static constexpr int kTextNoWayOn = 15;

  explicit HintOverlay(PlayBoard& board) : board_(board) {}

  // The route and its pictures from the level's record.
  void setRoute(std::vector<int> route, std::vector<int> shapes);
  // The first showing blinks the route in piece by piece; later ones toggle
  // it. Unlocks the next-move hint.
  void showRoute();
  // The first showing goes with the first tile put down.
  void hideFirstShowing();
  // The solved board shows no hint any more.
  void removeRoute();
  bool unlocked() const { return unlocked_; }
  int showings() const { return showings_; }
  const std::vector<eng::Sprite*>& routeSprites() const { return routeSprites_; }
  static eng::Rect getRectHint(int shape);

  // Asks for the next move from the board as it stands; shown at once when
  // the answer is at hand, else when the worker brings it (poll).
  void requestNextMove();
  // Once the route is unlocked, the answer for each board the player makes
  // is sought before it is asked for.
  void prefetchNextMove();
  // The worker's answer, shown when a press waits for it and `open` (the
  // board still takes moves).
  void poll(bool open);
  void showNextMove(const solver::NextMove& next);
  void clearNextMove();
  // The tiles are new sprites: the pulse goes on the new one.
  void pulseNextMoveTile();
  // The solve ends the search still running.
  void stopSearch() { nextMoveWorker_.stop(); }
  NextMoveWorker& nextMoveWorker() { return nextMoveWorker_; }
  const eng::Sprite* nextMoveMark() const { return nextMoveMark_; }

  // A new level: nothing unlocked, no sprites (they went with the board's
  // children), no search.
  void reset();
  // The layer went: only the lists and pointers are ours.
  void forget();

 private:
  PlayBoard& board_;
  std::vector<int> route_, shapes_;
  std::vector<eng::Sprite*> routeSprites_;
  int showings_ = 0;
  bool unlocked_ = false;
  NextMoveWorker nextMoveWorker_;
  eng::Sprite* nextMoveMark_ = nullptr;
  int nextMoveTile_ = -1;
  // A press waits for the worker's answer: show it when it comes.
  bool nextMoveAsked_ = false;
};
