#pragma once
// The level-complete popup: the level number, the stars of the run, a
// rating word from the stars and the moves against the level's par, and the
// next-level and replay buttons.
#include <functional>

#include "app/base_dialog.h"
#include "eng/base/geometry.h"
#include "eng/render/sprite.h"
#include "eng/ui/menu_item.h"

namespace eng {
class Label;
}  // namespace eng

class DialogWinGame : public BaseDialog {
 public:
  // Asks for a level to be loaded; by default the current play screen's
  // getLinkData(level, showUi, play).
  using LoadLevel = std::function<void(int level, bool showUi, bool play)>;

  static DialogWinGame* create(int level, int stars, float playTime, bool lastOfPage, LoadLevel load = {});
  const char* kind() const override { return "DialogWinGame"; }

  // The rating word's rectangle in the completion picture, from the stars
  // and this play's moves against par (below 0: not known).
  static eng::Rect ratingWordRect(int stars, int moves, int par);
  // The same word from the shown language's table.
  static std::string ratingWordText(int stars, int moves, int par);
  // "Moves: n (par m)" under the rating word: this play's moves and the
  // fewest the level can be solved in; "Moves: n" when that is not known
  // (par below 0). The rating word follows them.
  void showMoves(int moves, int par);
  static constexpr int kTextMovesOnly = 13;
  static constexpr int kTextMovesLine = 14;
  static const eng::Rect kWordTop, kWordMiddle, kWordPlain, kStarFull, kStarEmpty;

  void onNextLevel();
  void onReplayGame();

  void onEnter() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
  void onKeyPressed(eng::KeyCode key, eng::Event* event) override;

  int level = 1;
  int stars = 0;
  float playTime = 0;  // the play's time in ms (the rating word does not depend on it)
  bool lastOfPage = false;
  unsigned winSound = 0;

  eng::Sprite* panel = nullptr;
  eng::Sprite* starSprites[3] = {nullptr, nullptr, nullptr};
  // The rating word: the picture in English, a label in other languages.
  eng::Sprite* ratingWord = nullptr;
  eng::Label* ratingLabel = nullptr;
  eng::Label* movesLine = nullptr;
  eng::MenuItemLabel* nextButton = nullptr;
  eng::MenuItemLabel* replayButton = nullptr;

 private:
  void build();
  void leave();

  LoadLevel load_;
};
