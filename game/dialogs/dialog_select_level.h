#pragma once
// The level list: twenty levels a page in four columns and five rows, each
// cell completed (with its stars), current or locked; two buttons page
// through the unlocked pages. Above the cells the title names the page's
// levels, with the player's stars out of those possible so far and a close
// button; between the page buttons, which page of how many; under them, on
// a page where a seal shows, what the seal means. It slides in from the left
// and out to the left.
#include <functional>
#include <utility>
#include <vector>

#include "app/base_dialog.h"
#include "eng/ui/menu_item.h"

namespace eng {
class Label;
}  // namespace eng

class DialogSelectLevel : public BaseDialog {
 public:
  // Starts level n on the play screen; by default the current play screen's
  // showAdsFull(false, n, 0).
  using StartLevel = std::function<void(int level)>;

  static constexpr int kPackagedPages = 21;  // pages 0 to 20 come with the game
  static constexpr int kCellTag = 0, kNumberTag = 1, kStarsTag = 2;
  static constexpr int kTextSealLegend = 16, kTextTitle = 17, kTextPageLine = 18;
  // The title keeps clear of the close button either side, the page line
  // of the two page buttons it sits between.
  static constexpr float kTitleRoom = 640;
  static constexpr float kPageLineRoom = 256;
  // The stars are counted over at most this many levels (one read each).
  static constexpr int kStarTotalLevels = 20000;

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

  // The pages the paging buttons reach now: 0 to this one.
  int lastReachablePage() const;
  // The stars the player holds and the stars the levels played so far offer.
  static std::pair<int, int> starTotal();

  int page = 0;
  int pageLimit = 1;
  std::vector<eng::MenuItemLabel*> cells;  // reading order
  eng::MenuItemLabel* backButton = nullptr;
  eng::MenuItemLabel* nextButton = nullptr;
  eng::Node* backShade = nullptr;
  eng::Node* nextShade = nullptr;
  eng::MenuItemLabel* closeButton = nullptr;
  eng::Label* title = nullptr;      // null without the font
  eng::Label* pageLine = nullptr;   // null without the font
  eng::Label* starLine = nullptr;   // null without the font
  eng::Node* starTotalRow = nullptr;
  eng::Node* sealLegend = nullptr;  // shown on a page where a seal shows
  bool hiding = false;

 private:
  void build();
  // Shows level n on a cell; true when the cell carries the seal.
  bool fillCell(eng::MenuItemLabel* cell, int level);
  void refillCells();
  void showPageTexts(bool sealShown);

  StartLevel startLevel_;
};
