#pragma once
// The one playing screen: the fixed scene, the board of the current level,
// the buttons, gestures on the tiles, the ball's run, the characters and
// the hints. The level itself comes from the stored progress.
#include <cstdint>
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "bridge/adv_gift_delegate.h"
#include "core/play_state.h"
#include "core/vec2i.h"
#include "eng/base/geometry.h"
#include "play/adv_delegate.h"
#include "play/board_view.h"
#include "play/key_control.h"
#include "play/next_move_worker.h"
#include "play/star_worker.h"
#include "res/asset_list.h"

namespace eng {
class Layer;
class Label;
class Menu;
class Node;
class Sprite;
class SkeletonAnimation;
struct TrackEntry;
}  // namespace eng
class MenuItemLabelEx;
class MoveSprite;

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
  // Greys and disables the undo button while undoAvailable() is false.
  void refreshUndoButton();
  static constexpr uint8_t kDimmedOpacity = 110;
  static constexpr eng::Color3B kDimmedColor{150, 150, 150};
  void settingSound();
  // The watch-video dialog's accept.
  void clickShowAds();
  void showHint(int unused = 0);
  // Once the route hint is unlocked, each further press of the hint button
  // asks for the next move from the board as it stands: the tile to move
  // pulses and an arrow shows where it goes ("next_move_arrow"), or a ring
  // over a straight to turn ("next_move_turn"). The next move takes it away.
  void requestNextMove();
  void showNextMove(const solver::NextMove& next);
  void clearNextMove();
  void pulseNextMoveTile();
  // Once hints are unlocked, the answer for each board the player makes is
  // sought before it is asked for.
  void prefetchNextMove();
  static constexpr int kTextNoWayOn = 15;

  // The policy dialog's close callback.
  void closePlc();

  // Level pages: make sure the page of `level` is at hand and, with `play`,
  // build the level. `showUi` shows the loading overlay and error dialogs.
  void getLinkData(int level, bool showUi, bool play);
  void getLinkData1(int page);
  void onClickRedownloadData();

  // The fixed scene, the board node and the buttons.
  void drawDisplay(BaseLayer* root);
  void drawGameplay(BaseLayer* root);
  void createMenuLayer(BaseLayer* root);

  // "LEVEL n" on the plaque, stepped down to stay between its rivets.
  void showLevelNumber(int level);
  // "Moves: n" on the bottom panel, n the moves standing on the board.
  void showMoveCount();
  static constexpr int kTextMoveCount = 13;
  // Level building.
  void getLevelPlay();
  void readData(int level);
  // Gives the tiles their stars (one flag per cell); only before the first
  // move, while every tile still stands where it started.
  void placeStars(const std::vector<bool>& stars);
  void resetGame();
  // Progress update and the level-complete dialog.
  void showDialogWin();
  // Once the ball is in the finish, a tap cuts the closing scene short: the
  // dialog opens at once with the stars and results the scene would give.
  void skipClosingScene();
  // A 5 x 5 board's time is counted five seconds shorter.
  void creditWideBoard();

  // The key selection: back on the first pickable tile of a new board, and
  // its ring drawn (or hidden) as the key control has it.
  void resetKeyControl();
  void showSelection();

  // Gestures and the route check.
  void handleGesture(core::Gesture::Kind kind, eng::Touch* touch);
  void showMove(const core::Move& move);
  // Level 1's guide hand on the very first start, and its end at the first
  // move (remembered for good).
  void showGuideHand();
  void endGuideHand();
  // A quick flick after the release takes the tile to the end of its run.
  void flickOn(int tileId, core::PointF travel);
  // The held tile leans the way it was pushed and back, with a soft knock,
  // once a touch.
  void nudgeRefused(int tileId, core::PointF push);
  void checkFinishGame();
  bool checkMove(int index, int dir);

  // The ball's run.
  void runParticleEndBox();
  void partListMove();
  eng::Vec2 getPostionByType(int cell, int side) const;
  eng::Vec2 getPosCenter(int cell, int entry, int exit) const;
  static core::Vec2I convertCorner(int entry, int exit);
  void cbAniCenter(int index);
  void moveLastBox();

  // Characters.
  void createHumanAnim(const std::string& name);
  void createCenAnim(const std::string& name);
  void startAni();
  void runAniWithName(bool human, int idleMode);
  void finishAni(eng::TrackEntry* entry, bool human);
  void showIconTalk(int i);
  // The delayed replacement of a character's skeleton by one playing `name`.
  void replaceCharacter(bool human, const std::string& name);

  static eng::Rect getRectHint(int shape);

  // ---- state (read by the dialogs and the tests) ----
  int32_t level = 1;
  int32_t boardSize = 0;
  float boardScale = 1.0f;
  float halfCell = 0;
  // The board with its tiles and the drag; the view draws it.
  core::PlayState state;
  // Where and when (engine seconds) the touch went down, for the flick, and
  // whether this touch has nudged its tile already.
  core::PointF touchFrom;
  double touchAt = 0;
  bool nudged = false;
  BoardView view;
  play::KeyControl keys;
  // The search for the tiles that take the stars, while it runs.
  StarWorker starWorker;
  std::vector<int32_t> route;
  // The moves that changed the board this play, oldest first: undo takes
  // them back from the end.
  std::vector<core::Move> moves;
  // The route check found the level solved; the board stays as it is.
  bool solved = false;
  std::vector<int32_t> hintRoute, hintShapes;
  std::vector<eng::Sprite*> hintSprites;
  // The next-move hint: its search, the mark on the board and the id of the
  // pulsing tile while they show.
  NextMoveWorker nextMoveWorker;
  eng::Sprite* nextMoveMark = nullptr;
  int nextMoveTile = -1;
  // A press waits for the worker's answer: show it when it comes.
  bool nextMoveAsked = false;
  int32_t hintCount = 0;
  bool hintUnlocked = false;
  int32_t starCount = 0;
  int64_t startTimeMs = 0;
  int64_t playMs = 0;

  eng::Layer* board = nullptr;
  eng::Node* guideHand = nullptr;  // a child of board while it shows
  eng::Sprite* ball = nullptr;
  eng::Label* levelLabel = nullptr;
  eng::Label* moveCountLabel = nullptr;
  eng::Sprite* talkIcons[2] = {nullptr, nullptr};
  MenuItemLabelEx* soundButton = nullptr;
  MenuItemLabelEx* undoButton = nullptr;
  bool controlsLocked = false;
  eng::Sprite* screenFitSprite = nullptr;

  // Ball run.
  int rollSoundId = -1;
  int32_t spiralStep = 0;
  bool onLastBox = false;
  // The ball is in the finish and the dialog not yet open: a tap skips.
  bool closingSkippable = false;

  // Characters.
  eng::SkeletonAnimation* humanSkeleton = nullptr;
  eng::SkeletonAnimation* monsterSkeleton = nullptr;
  bool humanWon = false;
  bool monsterLost = false;

  // The ball's path runner while it runs (a child of the layer).
  MoveSprite* runner = nullptr;
  eng::Menu* menu = nullptr;

 protected:
  PlayScreen() = default;
  ~PlayScreen() override;

 private:
  // The layer being built or shown: actions and characters live on it.
  eng::Node* root() const;
  bool hasLevel() const { return boardSize > 0 && state.hasBoard() && !view.empty(); }
  void playEffect(Snd sound) const;
  // Fetches a page not stored yet; on success with `play`, builds `level`.
  void fetchPage(int page, bool showUi, int level, bool play);
  // The level the last shown download was for: its retry asks for it again.
  int wantedLevel = 0;
  // Page requests still running stop reporting to this screen.
  void detachPageRequests();
  BaseLayer* building_ = nullptr;
};
