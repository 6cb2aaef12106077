// Building a level on the board from its record, and clearing it again.
#include "core/level_setup.h"
#include "eng/base/log.h"
#include "eng/base/random.h"
#include "eng/platform/store.h"
#include "eng/scene/layer.h"
#include "net/page_store.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "res/my_sprite.h"

void PlayScreen::resetGame() {
  board_.resetScale();
  closingSkippable_ = false;
  characters_.reset();
  starWorker_.stop();
  held_.clear();
  // The board's children go below, the marks and the guide hand with them.
  hints_.reset();
  guide_.forget();
  // The board node drops every tile below, so the view only forgets them.
  board_.forget();
  route_.clear();
  history_.clear();
  solved_ = false;
  ballRun_.reset();
  eng::Layer* board = board_.node();
  if (!board) return;
  board->stopAllActions();
  board->removeAllChildren();
  eng::Sprite* back = MySprite::create(Img::Board);
  back->setAnchorPoint({0.5f, 0.5f});
  back->setPosition(490, 492.5f);
  board->addChild(back);
}

void PlayScreen::placeStars(const std::vector<bool>& stars) {
  if (!hasLevel() || !board_.node()) return;
  board_.placeStars(stars);
  // The same search found the par: the counter shows it from now on.
  showMoveCount();
  // The stars' search solved the start: the hints answer from its solution.
  hints_.nextMoveWorker().knowSolution(starWorker_.board(), starWorker_.solution());
  // The tiles are new sprites: a next-move hint pulses on the new one.
  hints_.pulseNextMoveTile();
}

void PlayScreen::readData(int newLevel) {
  resetGame();
  level_ = newLevel;
  eng::Store::instance().setInt("level_dang_choi", newLevel);
  if (!board_.node()) return;

  std::string record = net::PageStore::instance().levelRecord(newLevel);
  std::optional<core::LevelSetup> setup = core::setupLevel(record, eng::sharedRandom());
  if (!setup) {
    eng::log("level %d: no playable record, nothing is built", newLevel);
    return;
  }
  const core::Board& b = setup->board;
  hints_.setRoute(std::move(setup->hintRoute), std::move(setup->hintShapes));
  // Drawn here, on this thread, so that the shared engine's sequence does not
  // hang on when the search ends.
  const uint32_t starSeed = static_cast<uint32_t>(eng::sharedRandom()());
  board_.build(b, setup->scale);
  if (std::optional<std::vector<bool>> stars = starWorker_.start(b, setup->starPicks, starSeed)) placeStars(*stars);
  ballRun_.placeBall();

  showLevelNumber(newLevel);
  showMoveCount();
  resetKeyControl();
  enableControl();
  guide_.show(level_);
  characters_.startAni();
  timer_.start();
}
