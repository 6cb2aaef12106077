#pragma once
// The ball's run on a solved board: the other tiles break away, the ball
// rolls the route in straight runs and quarter circles, collects the stars
// it passes (they fly to the title board, counted and kept in the store)
// and spirals into the finish.
#include <functional>
#include <vector>

#include "core/route_walk.h"
#include "core/vec2i.h"
#include "eng/base/geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng
class MoveSprite;
class PlayBoard;

class BallRun {
 public:
  struct Hooks {
    // The ball has entered the finish: the closing scene may now be skipped.
    std::function<void()> arrived;
    // The spiral is over: the closing scene goes on.
    std::function<void()> spiralled;
  };

  explicit BallRun(PlayBoard& board) : board_(board) {}
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  // The ball on the start tile of the board just built.
  void placeBall();
  // The tiles off the route break away and the ball starts to roll;
  // `runnerParent` holds the path runner. The stars collected count for
  // `level`.
  void start(const std::vector<core::RouteStep>& route, int level, eng::Node* runnerParent);
  // The ball enters the finish (the runner's end).
  void enterFinish();
  // One frame of the spiral into the finish.
  void update();
  // The closing scene cut short: the ball stops and goes. True when it was
  // spiralling still.
  bool skip();

  eng::Sprite* ball() const { return ball_; }
  MoveSprite* runner() const { return runner_; }
  bool inFinish() const { return inFinish_; }
  int spiralStep() const { return spiralStep_; }
  int starCount() const { return starCount_; }

  // A new level: the runner and the roll stop, the ball goes with the
  // board's children.
  void reset();
  // The layer went with the ball and the runner.
  void forget();

 private:
  static core::Vec2I convertCorner(int entry, int exit);
  // Where the k-th star collected comes to rest, on the design area.
  static eng::Vec2 titleStarSlot(int k);
  void breakAway();
  void roll(eng::Node* runnerParent);
  void collectStar(int index);
  bool collected(int tileId) const;

  PlayBoard& board_;
  Hooks hooks_;
  std::vector<core::RouteStep> route_;
  int level_ = 0;
  eng::Sprite* ball_ = nullptr;
  // The ball's path runner while it runs (a child of the screen's layer).
  MoveSprite* runner_ = nullptr;
  int rollSoundId_ = -1;
  bool inFinish_ = false;
  int spiralStep_ = 0;
  float spiralRadius_ = 0;
  int starCount_ = 0;
  // The ids of the tiles whose stars this run has taken.
  std::vector<int> collected_;
};
