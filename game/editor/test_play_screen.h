#pragma once
// Test play of the level open in the board editor, given as its record: the
// real puzzle rules without the game's surroundings. A solved board runs the
// ball and starts again from the record 5.5 s later.
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "core/play_state.h"
#include "core/route_walk.h"
#include "core/vec2i.h"
#include "editor/board_swipe.h"
#include "eng/base/geometry.h"
#include "play/board_view.h"

namespace eng {
class Layer;
class Sprite;
}  // namespace eng

class TestPlayScreen : public BaseScreen {
 public:
  // `record` is a level file's text (";N;cells;route;shapes;codes" in its data).
  static TestPlayScreen* create(const std::string& record);

  BaseLayer* onCreateLayer() override;
  void onDesTroyLayer() override;
  // The back key and cancelled touches do nothing here.
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override {}
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onTouchCancelled(eng::Touch* touch, eng::Event* event) override {}

  void readData(int unused = 0);
  void showHint(int unused = 1);
  void checkFinishGame();
  // Shows a slide the state has taken and runs the route check.
  void showSlide(const core::Move& move);
  // The ball rolls the route as the route check walked it.
  void runActionFinishGame();
  static eng::Rect getRectHint(int shape);
  eng::Vec2 cellCentre(int index) const;

  // ---- state ----
  std::string record;
  eng::Layer* board = nullptr;
  eng::Sprite* ball = nullptr;
  int boardSize = 0;
  float boardScale = 1.0f;
  // The board with its tiles; the view draws it.
  core::PlayState state;
  BoardView view;
  // The route of the last solve, each cell with its way in and out.
  std::vector<core::RouteStep> route;
  std::vector<int> routeCells() const;
  editor::BoardSwipe swipe;
  int touchedIndex = -1;
  std::vector<int> hintRoute, hintShapes;
  std::vector<eng::Sprite*> hintSprites;
  bool hintShown = false;
  // Solved boards since the screen was created (each one restarts the level).
  int solvedCount = 0;

 protected:
  TestPlayScreen() = default;

 private:
  bool isCell(int index) const { return state.isCell(index) && !view.empty(); }
  void removeHintPieces();
  std::vector<std::string> recordFields() const;
};
