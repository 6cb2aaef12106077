#pragma once
// The board editor: one level of a pack laid out on a 4 x 4 or 5 x 5 board
// from a palette of 36 boxes, with swipes that move a box one cell, box
// deletion, the size toggle, hint recording, saving and the test play.
#include <optional>
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "core/play_state.h"
#include "core/vec2i.h"
#include "editor/board_swipe.h"
#include "editor/solve_check.h"
#include "eng/base/geometry.h"
#include "play/board_view.h"

namespace eng {
class Label;
class Layer;
class Node;
class Sprite;
}  // namespace eng
class SetupBoxModel;

class SetupMapScreen : public BaseScreen {
 public:
  static SetupMapScreen* create(const std::string& levelPath, int levelId);

  BaseLayer* onCreateLayer() override;
  void onDesTroyLayer() override;
  // Hears the solver check's answer.
  void onUpdate(float dt) override;
  // The back key does nothing here.
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override {}
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // A cancelled touch changes nothing on the board; a palette box being
  // dragged goes back to its place.
  void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

  // Buttons.
  void backPage();
  void delBox();
  void changeSizeMatrix();
  // "Save Hint" records the route; "Save Data" writes the level file.
  void saveHint();
  // "Save Data" also starts the solver check of the saved layout; its answer
  // comes as a toast when the search is done.
  void saveData();
  // Test-plays the board as it stands now with the hint recorded or read
  // from the file.
  void playThisLevel();

  // Building.
  void drawGameplay();
  void readData();
  void loadItem();
  void drawMenuButton();

  // Touch and board rules.
  int getIdxTouch(bool board, eng::Touch* touch) const;
  // The route walk of the hint: true when the finish cell is reached (from
  // any side); appends to routeCells and clears it on failure.
  bool checkMove(int cell, int direction);
  eng::Vec2 cellCentre(int index) const;

  // ---- state ----
  std::string levelPath;
  int levelId = 0;
  int boardSize = 4;
  float boardScale = 1.0f;
  float paletteScale = 0.5f;
  std::vector<SetupBoxModel*> paletteBoxes;
  // The layout being edited (empty while the file could not be read); the
  // view draws it.
  core::PlayState state;
  BoardView view;
  std::vector<int> routeCells;
  int selectedPaletteIndex = -1;
  // A palette box leaves its place only once the finger has travelled: a
  // plain tap drops nothing.
  bool paletteLifted = false;
  eng::Vec2 pressPoint;
  eng::Vec2 dragPoint;
  editor::BoardSwipe swipe;
  bool draggingBoard = false;
  int touchedCellIndex = 0;
  std::string hintText;
  bool hintPending = true;
  bool hintSaved = false;
  // Whether the last "Save Data" reached the file (the store copy is made either way).
  bool lastSaveWritten = false;
  // The search of the last saved layout; a later save or leaving the screen cancels it.
  editor::SolveCheck solveCheck;
  // The layout handed to test play, shown again on the way back instead of
  // the file, so a played but unsaved layout is not lost.
  std::optional<core::Board> playedLayout;

  eng::Layer* boxLayer = nullptr;
  eng::Sprite* boardFrame = nullptr;
  eng::Label* sizeCaption = nullptr;
  eng::Label* saveCaption = nullptr;
  // "Solving…", shown while the check runs.
  eng::Node* solvingMark = nullptr;

 protected:
  SetupMapScreen() = default;

 private:
  void clearBoard();
  // Shows a layout on the board (the palette is made by the caller).
  void showLayout(const core::Board& layout);
  void drawGridLines();
  void addEmptyCells();
  void setSaveCaption(const char* text);
  // Draws state afresh on the box layer.
  void buildView();
  // Built without the tile sheet (its file had not arrived): once the
  // image index is read again and the sheet is there, the palette and the
  // retyped board tiles take it up.
  void takeUpLateTiles();
  bool tilesMissing = false;
  int tilesLookedAt = 0;
};
