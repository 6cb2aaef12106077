#include "editor/test_play_screen.h"

#include <algorithm>
#include <cmath>

#include "app/my_app.h"
#include "core/board.h"
#include "core/board_geometry.h"
#include "core/level_record.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "core/star_picks.h"
#include "core/tile_rules.h"
#include "editor/editor_rules.h"
#include "editor/editor_widgets.h"
#include "eng/base/log.h"
#include "eng/base/random.h"
#include "eng/platform/store.h"
#include "eng/scene/layer.h"
#include "eng/time/actions.h"
#include "eng/ui/menu.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/string_util.h"
#include "res/util.h"

namespace {

constexpr const char* kStoreKey = "LEVEL_INSTANCE_PLAY";
constexpr const char* kReadFail = "=-=-=-=-=-=-=- read data fail =-==-=-=-=-=-=-=-=";
// Touches are taken inside this part of the screen only (bounds included).
constexpr float kPlayLeft = 50, kPlayRight = 1030, kPlayBottom = 490, kPlayTop = 1350;

std::vector<std::string> storedFields() {
  return StringUtil::split(eng::Store::instance().getString(kStoreKey), ';');
}

}  // namespace

TestPlayScreen* TestPlayScreen::create() {
  auto* screen = new TestPlayScreen();
  screen->autorelease();
  return screen;
}

BaseLayer* TestPlayScreen::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  MyApp* app = MyApp::getInstance();
  eng::Sprite* fit = MySprite::create(Img::Transparent);
  Util::reScaleSprite(fit);
  app->bgScaleX = fit->getScaleX();
  app->bgScaleY = fit->getScaleY();
  eng::Sprite* background = MySprite::create(Img::Background);
  background->setPosition(540, 960);
  layer->addChild(background);

  const float bottom = 213 * app->bgScaleY + app->safeBottom;
  const float space = 1427 - bottom;
  board = eng::Layer::create();
  board->setContentSize(eng::Size(980, 980));
  board->setIgnoreAnchorPointForPosition(false);
  board->setAnchorPoint({0.5f, 0.5f});
  board->setPosition(540, bottom + space / 2);
  const float room = (space - 40) / app->bgScaleY;
  if (room < 980) board->setScale(room / 980);
  Util::reScaleSprite(board);
  layer->addChild(board);
  readData(0);

  editor::ButtonStyle style;
  auto* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  if (auto* b = editor::makeButton(style, "Back", {180, 60}, [this] { finish(); })) menu->addChild(b);
  if (auto* b = editor::makeButton(style, "Hint", {900, 60}, [this] { showHint(1); })) menu->addChild(b);
  layer->addChild(menu, 1);
  return layer;
}

void TestPlayScreen::onDesTroyLayer() {
  BaseScreen::onDesTroyLayer();
  boxes.clear();
  hintSprites.clear();
  hintShown = false;
  board = nullptr;
  ball = nullptr;
}

// ---------------------------------------------------------------- building

void TestPlayScreen::readData(int) {
  boxes.clear();
  codes.clear();
  route.clear();
  hintSprites.clear();
  hintShown = false;
  swipeDirection = startIndex = finishIndex = startSide = finishSide = -1;
  boardScale = 1.0f;
  swipeOrigin = eng::Vec2(-1000, -1000);
  ball = nullptr;
  if (!board) return;
  board->removeAllChildren();
  // The board's own picture, so that the author sees where the empty cells are.
  if (eng::Sprite* frame = MySprite::create(Img::Board)) {
    frame->setPosition(490, 492.5f);
    board->addChild(frame, 0);
  }

  const std::vector<std::string> fields = storedFields();
  if (fields.size() < 4) {
    eng::log("%s", kReadFail);
    return;
  }
  const int n = core::atoiItem(fields[1]);
  const std::vector<std::string> items = StringUtil::split(StringUtil::replaceAll(fields[2], "\n", ""), ',');
  if ((n != 4 && n != 5) || items.size() != static_cast<size_t>(n * n)) {
    eng::log("%s", kReadFail);
    eng::log("test play: size %d with %zu cells is not a board", n, items.size());
    return;
  }
  // A record without its route codes simply has no stars.
  std::vector<int> picks;
  if (fields.size() > 5) {
    picks = editor::testPlayPicks(core::starCandidates(core::parseIntList(fields[5])), eng::sharedRandom());
  }
  boardSize = n;
  boardScale = core::boardScaleFor(n);
  for (const std::string& item : items) codes.push_back(core::atoiItem(item));
  const std::vector<bool> stars = editor::testPlayStars(codes, picks);
  eng::Vec2 ballStart(-1000, -1000);
  for (size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    StoneBoxModel* box = StoneBoxModel::create(c / 2, core::fixedOfCode(c), stars[i]);
    box->setScale(boardScale);
    box->setPosition(cellCentre(static_cast<int>(i)));
    boxes.push_back(box);
    board->addChild(box, 1);
    if (c >= 64 && c <= 70) {
      startIndex = static_cast<int>(i);
      ballStart = box->getPosition();
    } else if (c >= 71) {
      finishIndex = static_cast<int>(i);
    }
    if (c == 64 || c == 66 || c == 68 || c == 70) startSide = (c - 64) / 2;
    if (c == 72 || c == 74 || c == 76 || c == 78) finishSide = (c - 72) / 2;
  }
  ball = MySprite::create(Img::Ball);
  ball->setScale(boardScale);
  ball->setPosition(ballStart);
  board->addChild(ball, 10);
}

eng::Vec2 TestPlayScreen::cellCentre(int index) const {
  if (boardSize <= 0) return {0, 0};
  const core::PointF p = core::convertIdxToPos(boardSize, core::Vec2I(index / boardSize, index % boardSize));
  return {p.x, p.y};
}

// ---------------------------------------------------------------- touches

bool TestPlayScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  swipeCell = core::Vec2I(-1, -1);
  swipeActive = false;
  swipeDirection = -1;
  tapPending = false;
  swipeOrigin = eng::Vec2(-1, -1);
  const eng::Vec2 p = touch->getLocation();
  core::Vec2I cell(-1, -1);
  if (board && boardSize > 0) {
    const eng::Vec2 local = board->convertToNodeSpace(p);
    cell = core::point2Idx(boardSize, {local.x, local.y});
  }
  // Only a cell on the board counts: an index made of an off-board column
  // would name a cell of the next row.
  touchedIndex = core::isInMatrix(boardSize, cell.x, cell.y) ? cell.y + cell.x * boardSize : -1;
  if (p.x < kPlayLeft || p.x > kPlayRight || p.y < kPlayBottom || p.y > kPlayTop) return false;
  swipeOrigin = p;
  swipeCell = cell;
  swipeActive = true;
  return true;
}

void TestPlayScreen::onTouchMoved(eng::Touch* touch, eng::Event*) {
  const eng::Vec2 p = touch->getLocation();
  const float dx = p.x - swipeOrigin.x, dy = p.y - swipeOrigin.y;
  if ((std::fabs(dx) > editor::kSwipeThreshold || std::fabs(dy) > editor::kSwipeThreshold) && swipeActive) {
    swipeDirection = editor::swipeDirection(dx, dy);
    tapPending = false;
  } else if (isCell(touchedIndex)) {
    tapPending = true;
  }
}

void TestPlayScreen::onTouchEnded(eng::Touch*, eng::Event*) {
  if (tapPending && isCell(touchedIndex) && core::isTurnableType(boxes[touchedIndex]->type)) {
    StoneBoxModel* box = boxes[touchedIndex];
    box->changeDirection(box->type);
    codes[touchedIndex] = box->code();
    checkFinishGame();
    return;
  }
  if (checkSwap(swipeCell, swipeDirection)) {
    swapBox(swipeCell, getIdxCheckByDirect(swipeCell.x * boardSize + swipeCell.y, swipeDirection));
  }
}

bool TestPlayScreen::checkSwap(core::Vec2I from, int direction) const {
  std::vector<int> fixed;
  for (const StoneBoxModel* box : boxes) fixed.push_back(box->fixed);
  return editor::canSwipe(boardSize, codes, fixed, from, direction);
}

void TestPlayScreen::removeHintPieces() {
  for (eng::Sprite* piece : hintSprites) piece->removeFromParent();
  hintSprites.clear();
  hintShown = false;
}

void TestPlayScreen::swapBox(core::Vec2I from, core::Vec2I to) {
  const int a = from.x * boardSize + from.y, b = to.x * boardSize + to.y;
  if (!isCell(a) || !isCell(b)) return;
  if (hintShown) removeHintPieces();
  boxes[a]->stopAllActions();
  boxes[a]->runAction(eng::MoveTo::create(0.2f, cellCentre(b)));
  boxes[b]->stopAllActions();
  boxes[b]->runAction(eng::MoveTo::create(0.2f, cellCentre(a)));
  std::swap(boxes[a], boxes[b]);
  codes[b] = codes[a];
  codes[a] = 0;
  checkFinishGame();
}

// ------------------------------------------------------------ route check

core::Vec2I TestPlayScreen::getIdxCheckByDirect(int cell, int direction) const {
  return core::getIdxCheckByDirect(boardSize, cell, direction);
}

bool TestPlayScreen::checkMove(int cell, int direction) {
  core::Board walk = core::Board::fromCodes(boardSize, codes);
  walk.startIndex = startIndex;
  walk.finishIndex = finishIndex;
  // The test screen, like the editor, takes any arrival at the finish cell.
  return core::checkMove(walk, cell, direction, route, core::FinishRule::AnySide);
}

void TestPlayScreen::checkFinishGame() {
  route.clear();
  if (!isCell(startIndex) || !board) return;
  route.push_back(startIndex);
  const core::Vec2I first = getIdxCheckByDirect(startIndex, startSide);
  if (!core::isInMatrix(boardSize, first.x, first.y) || !checkMove(first.x * boardSize + first.y, startSide)) {
    route.clear();
    return;
  }
  route.push_back(finishIndex);
  ++solvedCount;
  board->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                         eng::CallFunc::create([this] { runActionFinishGame(); }),
                                         eng::DelayTime::create(5.0f), eng::CallFunc::create([this] { readData(0); })));
}

// ---------------------------------------------------------------- ball run

eng::Vec2 TestPlayScreen::getPostionByType(int cell, int side) const {
  if (!isCell(cell)) return {-1000, -1000};
  const eng::Vec2 p = boxes[cell]->getPosition();
  const float h = 122.5f * boardScale;
  switch (side) {
    case 0: return {p.x - h, p.y};
    case 1: return {p.x, p.y + h};
    case 2: return {p.x + h, p.y};
    case 3: return {p.x, p.y - h};
    default: return {-1000, -1000};
  }
}

void TestPlayScreen::runActionFinishGame() {
  const std::vector<int> r = route;
  if (r.size() < 3 || !ball || !board) return;
  for (int cell : r)
    if (!isCell(cell)) return;
  std::vector<eng::Action*> steps;
  int a = boxes[r[0]]->getStartPos();
  if (boxes[r[1]]->checkIn(a)) {
    steps.push_back(eng::MoveTo::create(0.3f, getPostionByType(r[0], a)));
  } else {
    eng::log("check-in 1 = fail");
  }
  const eng::Vec2 starTarget = board->convertToNodeSpace(eng::Vec2(540, 1720));
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    StoneBoxModel* box = boxes[r[i]];
    if (!box->checkIn(a)) {
      eng::log("check-in %d = fail", static_cast<int>(i) - 1);
      continue;
    }
    a = box->getPosOut(a);
    const int p = box->getPosIn(a);
    if ((a + p) % 2 != 0) {
      eng::BezierConfig curve{getPostionByType(r[i], p), box->getPosition(), getPostionByType(r[i], a)};
      steps.push_back(eng::BezierTo::create(0.42f, curve));
    } else {
      steps.push_back(eng::MoveTo::create(0.5f, getPostionByType(r[i], a)));
    }
    if (box->hasStar && box->starSprite && box->starSprite->getParent() == box) {
      eng::Sprite* star = box->starSprite;
      const eng::Vec2 q = board->convertToNodeSpace(box->convertToWorldSpace(star->getPosition()));
      star->retain();
      star->removeFromParentAndCleanup(false);
      // Keep the size it had on the tile.
      star->setScale(star->getScaleX() * box->getScaleX());
      star->setPosition(q);
      board->addChild(star, 9);
      star->release();
      eng::BezierConfig flight{q, q - eng::Vec2(30, 30), starTarget};
      star->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f * static_cast<float>(i)),
                                            eng::BezierTo::create(1.0f, flight)));
    }
  }
  StoneBoxModel* finish = boxes[r.back()];
  if (finish->checkIn(a)) {
    steps.push_back(eng::MoveTo::create(0.3f, finish->getPosition()));
  } else {
    eng::log("check-in last = fail");
  }
  if (!steps.empty()) ball->runAction(eng::Sequence::create(steps));
}

// ---------------------------------------------------------------- hint

eng::Rect TestPlayScreen::getRectHint(int shape) {
  const core::RectF r = editor::getRectHint(shape);
  return eng::Rect(r.x, r.y, r.width, r.height);
}

void TestPlayScreen::showHint(int) {
  const std::vector<std::string> fields = storedFields();
  if (fields.size() < 4) {
    eng::log("%s", kReadFail);
    return;
  }
  if (!board || boardSize <= 0) return;
  hintRoute = core::parseIntList(fields[3]);
  hintShapes = fields.size() > 4 ? core::parseIntList(fields[4]) : std::vector<int>();
  // One picture and its actions per entry: a longer field is no route and
  // would stall the screen, as it does in the game.
  const size_t most = core::maxHintEntries(boardSize);
  if (hintRoute.size() > most || hintShapes.size() > most) {
    eng::log("hint route of %zu entries refused (at most %zu)", std::max(hintRoute.size(), hintShapes.size()), most);
    hintRoute.clear();
    hintShapes.clear();
    return;
  }
  int piece = 0;
  for (size_t i = 0; i < hintRoute.size(); ++i) {
    const int cell = hintRoute[i];
    if (cell < 0 || cell >= boardSize * boardSize) continue;
    const int shape = i < hintShapes.size() ? hintShapes[i] : -1;
    eng::Sprite* sprite = MySprite::create(Img::Hint, getRectHint(shape));
    sprite->setPosition(cellCentre(cell));
    sprite->setScale(boardScale);
    sprite->setOpacity(0);
    board->addChild(sprite, 10000);
    hintSprites.push_back(sprite);
    sprite->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f * static_cast<float>(piece + 1)),
                                            eng::FadeTo::create(0.2f, 255), eng::FadeTo::create(0.2f, 0),
                                            eng::FadeTo::create(0.2f, 255)));
    ++piece;
  }
  hintShown = true;
}
