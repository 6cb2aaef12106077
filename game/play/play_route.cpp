// After every gesture: does the track join start and finish? A solved board
// locks the controls and hands the route to the ball; the end of the closing
// scene records progress and opens the level-complete dialog.
#include "core/progress_rules.h"
#include "core/route_walk.h"
#include "dialogs/dialog_win_game.h"
#include "eng/anim/skeleton_animation.h"
#include "eng/base/random.h"
#include "eng/platform/store.h"
#include "eng/scene/node.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "res/util.h"

bool PlayScreen::checkMove(int index, int dir) {
  if (!hasLevel()) {
    route.clear();
    return false;
  }
  return core::checkMove(state.board(), index, dir, route);
}

void PlayScreen::checkFinishGame() {
  if (!hasLevel()) return;
  core::RouteCheck check = core::checkFinishGame(state.board());
  route = check.route;
  if (!check.solved) return;
  solved = true;
  refreshUndoButton();
  // Kept at once, as the stars are: the closing scene may be cut short.
  eng::Store& store = eng::Store::instance();
  const std::string movesKey = core::fewestMovesKey(level);
  const int moveCount = static_cast<int>(moves.size());
  store.setInt(movesKey, core::fewestMovesAfterWin(store.getInt(movesKey, core::kNoFewestMoves), moveCount));
  // The search that placed the stars found it: the first touch waited for it.
  if (const int best = starWorker.minMoves(); best >= 0) store.setInt(core::bestMovesKey(level), best);

  play_art::playEffect(Snd(eng::randomInt(assetIndex(Snd::Route1), assetIndex(Snd::Route3))));
  showIconTalk(1);
  playMs = Util::systemCurrentMilisecond() - startTimeMs;
  disableControl();
  if (board) {
    board->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                           eng::CallFunc::create([this] { runParticleEndBox(); })));
  }
  if (humanSkeleton && humanSkeleton->getCurrentAnimationName(0) == "idle2") {
    createHumanAnim("idle");
    startTimeMs = Util::systemCurrentMilisecond();
  }
  for (eng::Sprite* s : hintSprites) s->removeFromParent();
  hintSprites.clear();
  clearNextMove();
  nextMoveWorker.stop();
}

void PlayScreen::creditWideBoard() {
  if (boardSize == 5) playMs -= 5000;
}

void PlayScreen::skipClosingScene() {
  if (!closingSkippable) return;
  closingSkippable = false;
  unRegisterTouch();
  // The spiral's end gives a 5 x 5 board its time credit; a skip before it
  // must give the same.
  if (onLastBox) creditWideBoard();
  onLastBox = false;
  if (ball) {
    ball->stopAllActions();
    ball->setVisible(false);
  }
  // No clip still to come may start, nor open the dialog a second time.
  if (eng::Node* r = root()) r->stopAllActions();
  if (screenFitSprite) screenFitSprite->stopAllActions();
  humanWon = monsterLost = true;
  for (eng::SkeletonAnimation* skel : {humanSkeleton, monsterSkeleton}) {
    if (!skel) continue;
    skel->setCompleteListener(nullptr);
    skel->setVisible(false);
  }
  showDialogWin();
}

void PlayScreen::showDialogWin() {
  // The touch that could skip is not for the solved board.
  closingSkippable = false;
  unRegisterTouch();
  eng::Store& store = eng::Store::instance();
  const int levelMax = store.getInt("level_max", 1);
  if (level >= levelMax) store.setInt("level_max", core::levelMaxAfterWin(level, levelMax));
  store.flush();
  if (DialogWinGame* d = DialogWinGame::create(level, starCount, static_cast<float>(playMs),
                                               core::isLastLevelOfPage(level))) {
    const int best = starWorker.minMoves();
    d->showMoves(static_cast<int>(moves.size()), best >= 0 ? best : store.getInt(core::bestMovesKey(level), -1));
    d->show();
  }
}
