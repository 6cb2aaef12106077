#pragma once
// The one playing screen: the fixed scene, the buttons and the gestures and
// keys on the board, joining the parts it owns: the board in play
// (play_board.h), the moves made (move_history.h), the hints
// (hint_overlay.h), the ball's run (ball_run.h), the characters
// (character_stage.h), the first level's guide (guide_hand.h), the play's
// time (play_timer.h) and the level pages (page_flow.h). The level itself
// comes from the stored progress.
#include <cstdint>
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "bridge/adv_gift_delegate.h"
#include "core/play_state.h"
#include "core/route_walk.h"
#include "eng/base/geometry.h"
#include "play/adv_delegate.h"
#include "play/ball_run.h"
#include "play/character_stage.h"
#include "play/guide_hand.h"
#include "play/held_input.h"
#include "play/hint_overlay.h"
#include "play/key_control.h"
#include "play/move_history.h"
#include "play/page_flow.h"
#include "play/play_board.h"
#include "play/play_timer.h"
#include "play/star_worker.h"
#include "res/asset_list.h"

namespace eng {
class Label;
class LayerColor;
class Menu;
class Node;
class Sprite;
}  // namespace eng
class MenuItemLabelEx;

class PlayScreen : public BaseScreen, public AdvDelegate, public AdvGiftDelegate {
 public:
  // The argument is not used: the level comes from the stored progress.
  static PlayScreen* create(int unused);
  // Makes the play screen the one that answers the dialogs' calls.
  static void installAnswers();

  // BaseScreen
  BaseLayer* onCreateLayer() override;
  void onLayerCreated() override;
  void onDesTroyLayer() override;
  void onUpdate(float dt) override;
  void enableControl() override;
  void disableControl() override;
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
  // Keys and gamepad buttons (play_keys.cpp).
  void onKeyPressed(eng::KeyCode key, eng::Event* event) override;
  void onPointerMoved() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onTouchCancelled(eng::Touch* touch, eng::Event* event) override;

  // AdvDelegate: kind 7 continues the level flow; flag non-zero opens the
  // level-complete dialog, 0 rebuilds the current level.
  void onShowAds(int kind, int value, int flag) override;
  // AdvGiftDelegate: the rewarded-video result.
  void onShowGift(int state, int value) override;

  // Entry of the level selection: level >= 0 becomes the level to load.
  void showAdsFull(bool unused, int level, int flag);

  // Buttons.
  void showListLevel();
  void clickShowHint();
  void replayGame();
  // Takes back the last move of this play (slide or turn), while there is
  // one and the level is neither solved nor held by a finger; progress is
  // never touched.
  void undoMove();
  bool canUndo() const;
  // There is a move to take back and the board takes moves: the undo
  // button looks usable. A finger holding a tile does not grey it.
  bool undoAvailable() const;
  static constexpr uint8_t kDimmedOpacity = 110;
  static constexpr eng::Color3B kDimmedColor{150, 150, 150};
  void settingSound();
  // The watch-video dialog's accept.
  void clickShowAds();
  // Once the route hint is unlocked, each further press of the hint button
  // asks for the next move from the board as it stands.
  void requestNextMove();
  static constexpr int kTextMoveCount = 13;
  static constexpr int kTextMovesAndPar = 14;
  // The fewest moves the level can be solved in (its par): the star
  // search's answer, or what an earlier solve kept; -1 while not known.
  int par() const;

  // The policy dialog's close callback.
  void closePlc();

  // Level pages: make sure the page of `level` is at hand and, with `play`,
  // build the level. `showUi` shows the loading overlay and error dialogs.
  void getLinkData(int level, bool showUi, bool play);
  void onClickRedownloadData();

  // "LEVEL n" on the plaque, stepped down to stay between its rivets.
  void showLevelNumber(int level);
  // Level building.
  void readData(int level);
  // Gives the tiles their stars (one flag per cell); only before the first
  // move, while every tile still stands where it started.
  void placeStars(const std::vector<bool>& stars);
  // The route check after every gesture.
  void checkFinishGame();
  // Once the ball is in the finish, a tap cuts the closing scene short: the
  // dialog opens at once with the stars and results the scene would give.
  void skipClosingScene();

  // The parts, for the dialogs' answers and the tests.
  int level() const { return level_; }
  const PlayBoard& board() const { return board_; }
  const MoveHistory& history() const { return history_; }
  const play::KeyControl& keys() const { return keys_; }
  // The search for the tiles that take the stars, while it runs.
  StarWorker& starWorker() { return starWorker_; }
  HintOverlay& hints() { return hints_; }
  BallRun& ballRun() { return ballRun_; }
  CharacterStage& characters() { return characters_; }
  PlayTimer& timer() { return timer_; }
  const GuideHand& guide() const { return guide_; }
  PageFlow& pages() { return pages_; }
  // The cells of the route the last route check found, start to finish;
  // empty while the board is not solved.
  std::vector<int> route() const;
  bool solved() const { return solved_; }
  bool controlsLocked() const { return controlsLocked_; }
  eng::Label* levelLabel() const { return levelLabel_; }
  eng::Label* moveCountLabel() const { return moveCountLabel_; }
  MenuItemLabelEx* soundButton() const { return soundButton_; }
  eng::Menu* menu() const { return menu_; }

 protected:
  PlayScreen();
  ~PlayScreen() override;

 private:
  // The layer being built or shown: actions and characters live on it.
  eng::Node* root() const;
  bool hasLevel() const { return board_.hasLevel(); }
  void playEffect(Snd sound) const;

  // The fixed scene, the board node and the buttons (play_scene.cpp).
  void drawDisplay(BaseLayer* root);
  void drawGameplay(BaseLayer* root);
  void createMenuLayer(BaseLayer* root);
  // "Moves: n (par m)" on its plate over the bottom panel's top edge, n the
  // moves standing on the board ("Moves: n" while the par is not known).
  void showMoveCount();
  // Greys and disables the undo button while undoAvailable() is false.
  void refreshUndoButton();

  // Level building (play_level.cpp).
  void getLevelPlay();
  void resetGame();
  void showHint();
  void prefetchNextMove();

  // Gestures (play_drag.cpp).
  // `at` is the finger's place in the view's units.
  void handleGesture(DragGesture::Kind kind, eng::Vec2 at);
  // Plays what the player did while the stars were coming, once they stand.
  void playHeldInput();
  void showMove(const core::Move& move);
  // A quick flick after the release takes the tile to the end of its run.
  void flickOn(int tileId, core::PointF travel);
  // The held tile leans the way it was pushed and back, with a soft knock,
  // once a touch.
  void nudgeRefused(int tileId, core::PointF push);

  // The key selection: back on the first pickable tile of a new board, and
  // its ring drawn (or hidden) as the key control has it (play_keys.cpp).
  void resetKeyControl();
  void showSelection();

  // The solve and its closing scene (play_route.cpp).
  void showDialogWin();
  // A 5 x 5 board's time is counted five seconds shorter.
  void creditWideBoard();
  void onBallArrived();
  void onSpiralled();

  int level_ = 1;
  PlayBoard board_;
  MoveHistory history_;
  play::KeyControl keys_;
  StarWorker starWorker_;
  HeldInput held_;
  HintOverlay hints_{board_};
  PlayTimer timer_;
  BallRun ballRun_{board_};
  CharacterStage characters_{timer_};
  GuideHand guide_{board_};
  PageFlow pages_;
  std::vector<core::RouteStep> route_;
  // The route check found the level solved; the board stays as it is.
  bool solved_ = false;
  // Where and when (engine seconds) the touch went down, for the flick, and
  // whether this touch has nudged its tile already.
  core::PointF touchFrom_;
  double touchAt_ = 0;
  bool nudged_ = false;
  // The ball is in the finish and the dialog not yet open: a tap skips.
  bool closingSkippable_ = false;
  bool controlsLocked_ = false;

  eng::Label* levelLabel_ = nullptr;
  eng::Label* moveCountLabel_ = nullptr;
  // The dark plate the counter stands on, sized to it (its rim, then its face).
  eng::LayerColor* moveCountRim_ = nullptr;
  eng::LayerColor* moveCountFace_ = nullptr;
  MenuItemLabelEx* soundButton_ = nullptr;
  MenuItemLabelEx* undoButton_ = nullptr;
  eng::Menu* menu_ = nullptr;
  // Fitted to the screen: the background scale, and the characters' delays.
  eng::Sprite* screenFitSprite_ = nullptr;
  BaseLayer* building_ = nullptr;
};
