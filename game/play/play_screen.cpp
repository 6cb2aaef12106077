/*
 * Joins the play screen's parts to the screen's life. The layer is built first, then a level is
 * picked and handed to the page flow, which calls readData() to build the board. Each frame
 * onUpdate() collects what the star and hint searches found and moves the ball on. The end of the
 * closing scene and a replay both pass through onShowAds(), whose flag chooses between the win
 * dialog and a rebuild of level_. Teardown drops the node pointers, because the layer owns the
 * nodes.
 */
#include "play/play_screen.h"

#include <algorithm>

#include "app/my_app.h"
#include "core/core_log.h"
#include "core/level_pages.h"
#include "dialogs/dialog_policy.h"
#include "dialogs/dialog_select_level.h"
#include "eng/base/log.h"
#include "eng/platform/store.h"
#include "eng/render/sprite.h"
#include "eng/time/action.h"
#include "net/page_store.h"
#include "play/play_art.h"
#include "play/stone_box_model.h"
#include "res/util.h"

using namespace play_art;

namespace {
constexpr const char* kKeyPolicy = "key_policy_x";
constexpr const char* kKeySoundBg = "key_sound_bg_x_";
constexpr const char* kKeyLevelMax = "level_max";
constexpr int kContinueKind = 7;
}  // namespace

PlayScreen* PlayScreen::create(int) {
  // The rules report bad records through their own hook; make them ours.
  core::setLogSink([](const std::string& line) { eng::log("%s", line.c_str()); });
  // The answers look up the manager's current screen at each call, so they hold no pointer to the
  // screen made below.
  installAnswers();
  auto* s = new PlayScreen();
  s->autorelease();
  return s;
}

PlayScreen::PlayScreen() : pages_([this](int level) { readData(level); }) {
  ballRun_.setHooks({.arrived = [this] { onBallArrived(); }, .spiralled = [this] { onSpiralled(); }});
  characters_.setHooks({.root = [this] { return root(); },
                        .delayer = [this]() -> eng::Node* { return screenFitSprite_; },
                        .sceneOver = [this] { onShowAds(7, 1, 1); }});
}

PlayScreen::~PlayScreen() = default;

// While the layer is under construction building_ stands in for it. With neither set the result is
// null, so callers must test it.
eng::Node* PlayScreen::root() const { return layer ? static_cast<eng::Node*>(layer) : building_; }

void PlayScreen::playEffect(Snd sound) const { play_art::playEffect(sound); }

BaseLayer* PlayScreen::onCreateLayer() {
  BaseLayer* l = BaseScreen::onCreateLayer();
  building_ = l;
  screenFitSprite_ = blankSprite();
  Util::reScaleSprite(screenFitSprite_);
  MyApp* app = MyApp::getInstance();
  // drawDisplay() and drawGameplay() read this scale to place their nodes, so the sprite must be
  // fitted and its scale stored before they run.
  app->bgScaleX = screenFitSprite_->getScaleX();
  app->bgScaleY = screenFitSprite_->getScaleY();
  screenFitSprite_->setPosition(0, 0);
  l->addChild(screenFitSprite_);

  eng::Store& store = eng::Store::instance();
  store.setBool(kKeySoundBg, false);
  store.flush();

  drawDisplay(l);
  drawGameplay(l);
  createMenuLayer(l);

  if (!store.getBool(kKeyPolicy, false)) {
    DialogPolicy* policy = DialogPolicy::create([this](DialogPolicy*) { closePlc(); });
    if (policy) {
      policy->setPosition(540, 960);
      Util::reScaleSprite(policy);
      policy->show();
    }
  }
  return l;
}

void PlayScreen::onLayerCreated() {
  BaseScreen::onLayerCreated();
  building_ = nullptr;
  // Without a stored consent no level starts here; closePlc() starts it when the dialog closes.
  if (eng::Store::instance().getBool(kKeyPolicy, false)) {
    getLevelPlay();
    getLinkData(level_, true, true);
  }
}

void PlayScreen::onDesTroyLayer() {
  BaseScreen::onDesTroyLayer();
  // The nodes go with the layer; only the lists and pointers are ours.
  board_.forgetNode();
  route_.clear();
  history_.clear();
  solved_ = false;
  hints_.forget();
  ballRun_.forget();
  characters_.forget();
  guide_.forget();
  // showLevelNumber() and showMoveCount() take a null label to mean there is no scene; a stale
  // pointer would pass that test.
  levelLabel_ = nullptr;
  moveCountLabel_ = nullptr;
  moveCountRim_ = nullptr;
  moveCountFace_ = nullptr;
  soundButton_ = nullptr;
  undoButton_ = nullptr;
  screenFitSprite_ = nullptr;
  menu_ = nullptr;
  building_ = nullptr;
}

void PlayScreen::enableControl() {
  // A request made under a dialog is dropped, not remembered: the controls stay locked until a
  // later call finds the screen uncovered.
  if (coveredByDialog()) return;
  BaseScreen::enableControl();
  controlsLocked_ = false;
  refreshUndoButton();
}

void PlayScreen::disableControl() {
  BaseScreen::disableControl();
  controlsLocked_ = true;
  refreshUndoButton();
}

// The player stays on the board: the back key has no meaning here.
void PlayScreen::onKeyReleased(eng::KeyCode, eng::Event*) {}

void PlayScreen::onShowAds(int kind, int, int flag) {
  if (kind != kContinueKind) return;
  if (flag != 0) {
    showDialogWin();
  } else {
    resetGame();
    getLinkData(level_, false, true);
  }
}

void PlayScreen::showAdsFull(bool, int newLevel, int flag) {
  // A negative level keeps the one in play, so flag 0 then rebuilds that same level.
  if (newLevel >= 0) level_ = newLevel;
  onShowAds(kContinueKind, 1, flag);
}

void PlayScreen::showListLevel() {
  playEffect(Snd::Click);
  if (DialogSelectLevel* d = DialogSelectLevel::create()) d->show();
}

void PlayScreen::replayGame() {
  playEffect(Snd::Click);
  onShowAds(kContinueKind, 1, 0);
}

// Goes straight to level_max, without the search for a playable page in getLevelPlay(); a page not
// at hand is fetched under the loading overlay.
void PlayScreen::closePlc() {
  level_ = eng::Store::instance().getInt(kKeyLevelMax, 1);
  getLinkData(level_, true, true);
}

void PlayScreen::getLevelPlay() {
  const int levelMax = eng::Store::instance().getInt(kKeyLevelMax, 1);
  // One listing of the folder, not a look per level below level_max: an
  // edited level_max near the top of int walked two billion of them.
  net::PageStore& pages = net::PageStore::instance();
  std::vector<int> stored = pages.storedPages();
  // Highest first. A stored page that is not playable is set aside here and
  // counts as missing, as a page never fetched does: the quiet fetch ahead
  // brings it again.
  std::sort(stored.rbegin(), stored.rend());
  // Holds one page at most. With pages 22, 23 and 24 stored and level_max on page 23, page 24 is
  // skipped, and 22 is tried only if 23 is not playable.
  std::vector<int> playable;
  for (int page : stored) {
    if (page < core::kPackagedPages || page > core::pageOfLevel(levelMax)) continue;
    if (pages.playable(page)) {
      playable.push_back(page);
      break;
    }
  }
  level_ = core::levelToOpen(levelMax, playable);
}

void PlayScreen::getLinkData(int newLevel, bool showUi, bool play) { pages_.getLinkData(newLevel, showUi, play); }

void PlayScreen::onClickRedownloadData() { pages_.retry(level_); }

void PlayScreen::onUpdate(float) {
  if (starWorker_.pending()) {
    if (std::optional<std::vector<bool>> stars = starWorker_.poll()) {
      // Stars go down before the held input is played, since placeStars() needs every tile still
      // where it started.
      placeStars(*stars);
      playHeldInput();
    }
  }
  hints_.poll(!solved_ && board_.node() && hasLevel());
  ballRun_.update();
}
