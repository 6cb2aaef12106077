// After every gesture: does the track join start and finish? A solved board
// locks the controls and hands the route to the ball; the end of the closing
// scene records progress and opens the level-complete dialog.
#include "core/progress_rules.h"
#include "core/route_walk.h"
#include "dialogs/dialog_win_game.h"
#include "eng/base/random.h"
#include "eng/platform/store.h"
#include "eng/scene/node.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "play/play_art.h"
#include "play/play_screen.h"

void PlayScreen::checkFinishGame() {
  if (!hasLevel()) return;
  core::RouteCheck check = core::checkFinishGame(board_.state().board());
  route_ = check.steps;
  if (!check.solved) return;
  solved_ = true;
  refreshUndoButton();
  // Kept at once, as the stars are: the closing scene may be cut short.
  eng::Store& store = eng::Store::instance();
  const std::string movesKey = core::fewestMovesKey(level_);
  const int moveCount = static_cast<int>(history_.size());
  store.setInt(movesKey, core::fewestMovesAfterWin(store.getInt(movesKey, core::kNoFewestMoves), moveCount));
  // The search that placed the stars found it: the first touch waited for it.
  if (const int best = starWorker_.minMoves(); best >= 0) store.setInt(core::bestMovesKey(level_), best);

  play_art::playEffect(Snd(eng::randomInt(assetIndex(Snd::Route1), assetIndex(Snd::Route3))));
  characters_.showIconTalk(1);
  timer_.stop();
  disableControl();
  if (eng::Layer* board = board_.node()) {
    board->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                           eng::CallFunc::create([this] { ballRun_.start(route_, level_, root()); })));
  }
  characters_.onSolved();
  hints_.removeRoute();
  hints_.clearNextMove();
  hints_.stopSearch();
}

std::vector<int> PlayScreen::route() const {
  std::vector<int> cells;
  for (const core::RouteStep& step : route_) cells.push_back(step.cell);
  return cells;
}

void PlayScreen::onBallArrived() {
  // The board takes no moves any more; the one touch left skips the scene.
  closingSkippable_ = true;
  registerTouch();
}

void PlayScreen::onSpiralled() {
  characters_.runAniWithName(true, 0);
  creditWideBoard();
}

void PlayScreen::creditWideBoard() { timer_.creditWideBoard(board_.size()); }

void PlayScreen::skipClosingScene() {
  if (!closingSkippable_) return;
  closingSkippable_ = false;
  unRegisterTouch();
  // The spiral's end gives a 5 x 5 board its time credit; a skip before it
  // must give the same.
  if (ballRun_.skip()) creditWideBoard();
  // No clip still to come may start, nor open the dialog a second time.
  if (eng::Node* r = root()) r->stopAllActions();
  if (screenFitSprite_) screenFitSprite_->stopAllActions();
  characters_.skip();
  showDialogWin();
}

void PlayScreen::showDialogWin() {
  // The touch that could skip is not for the solved board.
  closingSkippable_ = false;
  unRegisterTouch();
  eng::Store& store = eng::Store::instance();
  const int levelMax = store.getInt("level_max", 1);
  if (level_ >= levelMax) store.setInt("level_max", core::levelMaxAfterWin(level_, levelMax));
  store.flush();
  if (DialogWinGame* d = DialogWinGame::create(level_, ballRun_.starCount(), static_cast<float>(timer_.playedMs()),
                                               core::isLastLevelOfPage(level_))) {
    d->showMoves(static_cast<int>(history_.size()), par());
    d->show();
  }
}
