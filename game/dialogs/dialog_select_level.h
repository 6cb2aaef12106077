#pragma once
// The level list: twenty levels a page in four columns and five rows, each
// cell completed (with its stars), current or locked; two buttons page
// through the unlocked pages. It slides in from the left and out to the left.
#include <functional>
#include <vector>

#include "app/base_dialog.h"
#include "eng/ui/menu_item.h"

class DialogSelectLevel : public BaseDialog {
 public:
  // Starts level n on the play screen; by default the current play screen's
  // showAdsFull(false, n, 0).
  using StartLevel = std::function<void(int level)>;

  static constexpr int kPackagedPages = 21;  // pages 0 to 20 come with the game
  static constexpr int kCellTag = 0, kNumberTag = 1, kStarsTag = 2;

  static DialogSelectLevel* create(StartLevel startLevel = {});
  const char* kind() const override { return "DialogSelectLevel"; }

  void backPage();
  void nextPage();
  bool checkPageNext(int p) const;
  void playGame(int k);
  void hideDialog();

  void onEnter() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

  int page = 0;
  int pageLimit = 1;
  std::vector<eng::MenuItemLabel*> cells;  // reading order
  eng::MenuItemLabel* backButton = nullptr;
  eng::MenuItemLabel* nextButton = nullptr;
  eng::Node* backShade = nullptr;
  eng::Node* nextShade = nullptr;
  bool hiding = false;

 private:
  void build();
  void fillCell(eng::MenuItemLabel* cell, int level);
  void refillCells();

  StartLevel startLevel_;
};
