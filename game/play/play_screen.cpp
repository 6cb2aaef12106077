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
#include "play/move_sprite.h"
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
  installAnswers();
  auto* s = new PlayScreen();
  s->autorelease();
  return s;
}

PlayScreen::~PlayScreen() { detachPageRequests(); }

eng::Node* PlayScreen::root() const { return layer ? static_cast<eng::Node*>(layer) : building_; }

void PlayScreen::playEffect(Snd sound) const { play_art::playEffect(sound); }

BaseLayer* PlayScreen::onCreateLayer() {
  BaseLayer* l = BaseScreen::onCreateLayer();
  building_ = l;
  screenFitSprite = blankSprite();
  Util::reScaleSprite(screenFitSprite);
  MyApp* app = MyApp::getInstance();
  app->bgScaleX = screenFitSprite->getScaleX();
  app->bgScaleY = screenFitSprite->getScaleY();
  screenFitSprite->setPosition(0, 0);
  l->addChild(screenFitSprite);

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
  if (eng::Store::instance().getBool(kKeyPolicy, false)) {
    getLevelPlay();
    getLinkData(level, true, true);
  }
}

void PlayScreen::onDesTroyLayer() {
  BaseScreen::onDesTroyLayer();
  // The nodes go with the layer; only the lists and pointers are ours.
  view.forget();
  state = core::PlayState();
  route.clear();
  moves.clear();
  solved = false;
  hintRoute.clear();
  hintShapes.clear();
  hintSprites.clear();
  nextMoveWorker.forget();
  nextMoveMark = nullptr;
  nextMoveTile = -1;
  nextMoveAsked = false;
  board = nullptr;
  ball = nullptr;
  levelLabel = nullptr;
  moveCountLabel = nullptr;
  talkIcons[0] = talkIcons[1] = nullptr;
  soundButton = nullptr;
  undoButton = nullptr;
  screenFitSprite = nullptr;
  humanSkeleton = monsterSkeleton = nullptr;
  runner = nullptr;
  guideHand = nullptr;
  menu = nullptr;
  building_ = nullptr;
  boardSize = 0;
  onLastBox = false;
}

void PlayScreen::enableControl() {
  BaseScreen::enableControl();
  controlsLocked = false;
  refreshUndoButton();
}

void PlayScreen::disableControl() {
  BaseScreen::disableControl();
  controlsLocked = true;
  refreshUndoButton();
}

// The player stays on the board: the back key has no meaning here. The
// take-back chord and U take back a move, as the undo button does.
void PlayScreen::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (key == eng::KeyCode::Undo || key == eng::KeyCode::U) undoMove();
}

void PlayScreen::onShowAds(int kind, int, int flag) {
  if (kind != kContinueKind) return;
  if (flag != 0) {
    showDialogWin();
  } else {
    resetGame();
    getLinkData(level, false, true);
  }
}

void PlayScreen::showAdsFull(bool, int newLevel, int flag) {
  if (newLevel >= 0) level = newLevel;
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

void PlayScreen::closePlc() {
  level = eng::Store::instance().getInt(kKeyLevelMax, 1);
  getLinkData(level, true, true);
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
  std::vector<int> playable;
  for (int page : stored) {
    if (page < core::kPackagedPages || page > core::pageOfLevel(levelMax)) continue;
    if (pages.playable(page)) {
      playable.push_back(page);
      break;
    }
  }
  level = core::levelToOpen(levelMax, playable);
}
