// Building a level on the board from its record, and clearing it again.
#include <cstdio>

#include "core/level_pages.h"
#include "core/level_setup.h"
#include "core/tile_rules.h"
#include "eng/base/log.h"
#include "eng/base/random.h"
#include "eng/platform/store.h"
#include "eng/render/label.h"
#include "eng/scene/layer.h"
#include "net/page_store.h"
#include "play/move_sprite.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/sound.h"
#include "res/util.h"

using namespace play_art;

void PlayScreen::resetGame() {
  halfCell = boardScale * core::kCellPitch * 0.5f;
  boardScale = 1.0f;
  onLastBox = false;
  closingSkippable = false;
  hintCount = 0;
  starCount = 0;
  spiralStep = 0;
  hintUnlocked = false;
  humanWon = false;
  monsterLost = false;
  starWorker.stop();
  // The board's children go below, the mark with them.
  nextMoveWorker.forget();
  nextMoveMark = nullptr;
  nextMoveTile = -1;
  nextMoveAsked = false;
  guideHand = nullptr;
  // The board node drops every tile below, so the view only forgets them.
  view.forget();
  state = core::PlayState();
  route.clear();
  moves.clear();
  solved = false;
  hintRoute.clear();
  hintShapes.clear();
  hintSprites.clear();
  boardSize = 0;
  // A path still running would move a ball that is about to go.
  if (runner) {
    runner->removeFromParent();
    runner = nullptr;
  }
  if (rollSoundId > 0) {
    stopSoundEff(rollSoundId);
    rollSoundId = -1;
  }
  ball = nullptr;
  if (!board) return;
  board->stopAllActions();
  board->removeAllChildren();
  eng::Sprite* back = MySprite::create(Img::Board);
  back->setAnchorPoint({0.5f, 0.5f});
  back->setPosition(490, 492.5f);
  board->addChild(back);
}

void PlayScreen::placeStars(const std::vector<bool>& stars) {
  if (!hasLevel() || !board) return;
  const core::Board b = state.board();
  view.clear();
  state = core::PlayState::fromBoard(b, stars);
  BoardView::Style style;
  style.tileScale = boardScale;
  view.build(board, state, style);
  // The tiles are new sprites: a next-move hint pulses on the new one.
  if (nextMoveTile >= 0) pulseNextMoveTile();
}

void PlayScreen::readData(int newLevel) {
  resetGame();
  level = newLevel;
  eng::Store::instance().setInt("level_dang_choi", newLevel);
  if (!board) return;

  std::string record = net::PageStore::instance().levelRecord(newLevel);
  std::optional<core::LevelSetup> setup = core::setupLevel(record, eng::sharedRandom());
  if (!setup) {
    eng::log("level %d: no playable record, nothing is built", newLevel);
    return;
  }
  const core::Board& b = setup->board;
  boardSize = b.n;
  hintRoute = std::move(setup->hintRoute);
  hintShapes = std::move(setup->hintShapes);
  boardScale = setup->scale;
  eng::Vec2 ballStart(-1000, -1000);
  // Drawn here, on this thread, so that the shared engine's sequence does not
  // hang on when the search ends.
  const uint32_t starSeed = static_cast<uint32_t>(eng::sharedRandom()());
  state = core::PlayState::fromBoard(b);
  BoardView::Style style;
  style.tileScale = boardScale;
  view.build(board, state, style);
  if (std::optional<std::vector<bool>> stars = starWorker.start(b, setup->starPicks, starSeed)) placeStars(*stars);
  if (StoneBoxModel* start = view.tileAt(b.startIndex)) ballStart = start->getPosition();
  halfCell = boardScale * core::kCellPitch * 0.5f;

  ball = blankSprite();
  ball->setName("ball");
  ball->setCascadeOpacityEnabled(true);
  ball->setScale(boardScale);
  ball->setPosition(ballStart);
  board->addChild(ball, 2);
  eng::Vec2 mid(ball->getContentSize().width / 2, ball->getContentSize().height / 2);
  eng::Sprite* shell = MySprite::create(Img::BallShell);
  shell->setScale(0.9f);
  shell->setPosition(mid);
  ball->addChild(shell, 1);
  eng::Sprite* spin = MySprite::create(Img::BallSpin);
  spin->setScale(0.9f);
  spin->setPosition(mid);
  spin->setTag(kBallSpinTag);
  ball->addChild(spin);

  showLevelNumber(newLevel);
  showMoveCount();
  resetKeyControl();
  enableControl();
  showGuideHand();
  startAni();
  startTimeMs = Util::systemCurrentMilisecond();
}
