/*
 * Plays a level from its record text: the record is parsed into a PlayState, which BoardView draws
 * on the board node. Touches become moves that the state must accept before the view shows them,
 * and a route check follows. A solved board queues the ball run and then a fresh parse of the same
 * record, which play leaves unchanged. A record that is refused leaves the board frame without
 * tiles, and touches need a board in the state to begin.
 */
#include "editor/test_play_screen.h"

#include <algorithm>
#include <cmath>

#include "app/my_app.h"
#include "core/board.h"
#include "core/board_geometry.h"
#include "core/hint_record.h"
#include "core/level_record.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "core/star_picks.h"
#include "core/tile_rules.h"
#include "editor/editor_rules.h"
#include "editor/editor_widgets.h"
#include "eng/base/log.h"
#include "eng/base/random.h"
#include "eng/scene/layer.h"
#include "eng/time/actions.h"
#include "eng/ui/menu.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/string_util.h"
#include "res/util.h"

namespace {

constexpr const char* kReadFail = "=-=-=-=-=-=-=- read data fail =-==-=-=-=-=-=-=-=";
// The board layer's side in its own units.
constexpr float kBoardSide = 980;
constexpr float kSlideSeconds = 0.2f;
// Where collected stars fly, on the design area: the top of the screen,
// which has no title board.
constexpr eng::Vec2 kStarTarget(540, 1720);

}  // namespace

TestPlayScreen* TestPlayScreen::create(const std::string& record) {
  auto* screen = new TestPlayScreen();
  // The text is only stored here; it is parsed when onCreateLayer calls readData.
  screen->record = record;
  screen->autorelease();
  return screen;
}

BaseLayer* TestPlayScreen::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  MyApp* app = MyApp::getInstance();
  // This sprite is not added to the layer. It is scaled only so that its factors can be read off
  // and kept in the app, where the layout below takes bgScaleY from.
  eng::Sprite* fit = MySprite::create(Img::Transparent);
  Util::reScaleSprite(fit);
  app->bgScaleX = fit->getScaleX();
  app->bgScaleY = fit->getScaleY();
  eng::Sprite* background = MySprite::create(Img::Background);
  background->setPosition(540, 960);
  background->setFillsMargins(true);
  layer->addChild(background);

  // The board is centred between this line and y = 1427, and shrinks only when the gap less 40 is
  // under 980. With bgScaleY 1 and safeBottom 0, bottom is 213, space 1214 and room 1174, so it
  // keeps its size with its centre at y = 820. With safeBottom 300, room is 874 and the scale
  // about 0.89.
  const float bottom = 213 * app->bgScaleY + app->safeBottom;
  const float space = 1427 - bottom;
  board = eng::Layer::create();
  board->setContentSize(eng::Size(kBoardSide, kBoardSide));
  board->setIgnoreAnchorPointForPosition(false);
  board->setAnchorPoint({0.5f, 0.5f});
  board->setPosition(540, bottom + space / 2);
  const float room = (space - 40) / app->bgScaleY;
  if (room < 980) board->setScale(room / 980);
  Util::reScaleSprite(board);
  layer->addChild(board);
  // Needs the board node made above: without it readData returns before parsing.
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
  view.forget();
  hintSprites.clear();
  hintShown = false;
  // The other methods test these pointers before drawing, so clearing them turns late calls into
  // no-ops.
  board = nullptr;
  ball = nullptr;
}

// ---------------------------------------------------------------- building

void TestPlayScreen::readData(int) {
  // The board node drops every tile below, so the view only forgets them.
  view.forget();
  // Everything tied to the old board is reset before the parse, so an early return below leaves no
  // half-old state. The fresh swipe also forgets a gesture begun on the previous board.
  state = core::PlayState();
  route.clear();
  hintSprites.clear();
  hintShown = false;
  swipe = editor::BoardSwipe();
  boardScale = 1.0f;
  ball = nullptr;
  if (!board) return;
  // Takes the ball, the hint pieces and any stars in flight along with the tiles, which is why the
  // pointers to them are cleared first.
  board->removeAllChildren();
  // The board's own picture, so that the author sees where the empty cells are.
  if (eng::Sprite* frame = MySprite::create(Img::Board)) {
    frame->setPosition(490, 492.5f);
    board->addChild(frame, 0);
  }

  const std::vector<std::string> fields = recordFields();
  // The text before the first semicolon is field 0, so the size is field 1, the cells field 2 and
  // the route field 3. Shapes (4) and route codes (5) may be absent.
  if (fields.size() < 4) {
    eng::log("%s", kReadFail);
    return;
  }
  const int n = core::atoiItem(fields[1]);
  const std::vector<std::string> items = StringUtil::split(StringUtil::replaceAll(fields[2], "\n", ""), ',');
  // Size 4 needs exactly 16 cells and size 5 exactly 25; the count is checked before a board is
  // built from them.
  if ((n != 4 && n != 5) || items.size() != static_cast<size_t>(n * n)) {
    eng::log("%s", kReadFail);
    eng::log("test play: size %d with %zu cells is not a board", n, items.size());
    return;
  }
  // A record without its route codes simply has no stars.
  std::vector<int> picks;
  if (fields.size() > 5) {
    // Picked anew from the shared random source at each restart, so the stars need not return to
    // the same tiles.
    picks = editor::testPlayPicks(core::starCandidates(core::parseIntList(fields[5])), eng::sharedRandom());
  }
  boardSize = n;
  boardScale = core::boardScaleFor(n);
  std::vector<int> codes;
  for (const std::string& item : items) codes.push_back(core::atoiItem(item));
  // Must come before the next line, which moves the codes away.
  const std::vector<bool> stars = editor::testPlayStars(codes, picks);
  state = core::PlayState::fromBoard(core::Board::fromCodes(n, std::move(codes)), stars);
  BoardView::Style style;
  style.tileScale = boardScale;
  style.z = 1;
  style.slideSeconds = kSlideSeconds;
  view.build(board, state, style);
  // Without a start tile the ball waits far outside the board.
  eng::Vec2 ballStart(-1000, -1000);
  if (const StoneBoxModel* start = view.tileAt(state.board().startIndex)) ballStart = start->getPosition();
  ball = MySprite::create(Img::Ball);
  ball->setScale(boardScale);
  ball->setPosition(ballStart);
  board->addChild(ball, 10);
}

eng::Vec2 TestPlayScreen::cellCentre(int index) const {
  if (boardSize <= 0) return {0, 0};
  const core::BoardGeometry g{boardSize};
  const core::PointF p = g.convertIdxToPos(g.cellOf(index));
  return {p.x, p.y};
}

// ---------------------------------------------------------------- touches

bool TestPlayScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  swipe = editor::BoardSwipe();
  touchedIndex = -1;
  if (!board || !state.hasBoard()) return false;
  const eng::Vec2 p = touch->getLocation();
  // The whole board takes touches, however the fit has scaled it, and
  // nothing beside it does.
  const eng::Vec2 local = board->convertToNodeSpace(p);
  if (local.x < 0 || local.x >= kBoardSide || local.y < 0 || local.y >= kBoardSide) return false;
  const core::Vec2I cell = state.geometry().point2Idx({local.x, local.y});
  if (!state.geometry().isInMatrix(cell)) return false;
  touchedIndex = state.geometry().indexOf(cell);
  // The cell comes from board coordinates but the point stays in touch coordinates, the same ones
  // onTouchMoved passes to follow.
  swipe.begin(cell, {p.x, p.y});
  return true;
}

void TestPlayScreen::onTouchMoved(eng::Touch* touch, eng::Event*) {
  const eng::Vec2 p = touch->getLocation();
  swipe.follow({p.x, p.y}, isCell(touchedIndex));
}

void TestPlayScreen::onTouchEnded(eng::Touch*, eng::Event*) {
  // A tap is tried first and ends the gesture if it is a turn. The route check then runs even when
  // the state refuses the turn, so a board that already connects can be solved by a tap.
  const core::Move turn = swipe.tap(state, touchedIndex);
  if (turn.kind == core::Move::Kind::Turn) {
    // A fixed turnable straight stays as it is, as in the game.
    if (state.apply(turn)) view.show(turn);
    checkFinishGame();
    return;
  }
  const core::Move slide = swipe.slide(state);
  // The view moves only after the state has accepted the slide, which keeps the picture and the
  // rules in step.
  if (state.apply(slide)) showSlide(slide);
}

std::vector<std::string> TestPlayScreen::recordFields() const { return StringUtil::split(record, ';'); }

void TestPlayScreen::removeHintPieces() {
  for (eng::Sprite* piece : hintSprites) piece->removeFromParent();
  hintSprites.clear();
  hintShown = false;
}

void TestPlayScreen::showSlide(const core::Move& move) {
  // The first accepted slide takes the hint away; a turn leaves it on show.
  if (hintShown) removeHintPieces();
  view.show(move);
  checkFinishGame();
}

// ------------------------------------------------------------ route check

void TestPlayScreen::checkFinishGame() {
  // Cleared first, so an unsolved board leaves an empty route.
  route.clear();
  if (!isCell(state.board().startIndex) || !board) return;
  // The test screen, like the editor, takes any arrival at the finish cell.
  core::RouteCheck check = core::checkFinishGame(state.board(), core::FinishRule::AnySide);
  if (!check.solved) return;
  route = std::move(check.steps);
  ++solvedCount;
  // Runs on the board node because readData removes the board's children: a sequence on the ball
  // would lose its own node during the restart.
  board->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                         eng::CallFunc::create([this] { runActionFinishGame(); }),
                                         eng::DelayTime::create(5.0f), eng::CallFunc::create([this] { readData(0); })));
}

std::vector<int> TestPlayScreen::routeCells() const {
  std::vector<int> cells;
  for (const core::RouteStep& step : route) cells.push_back(step.cell);
  return cells;
}

// ---------------------------------------------------------------- ball run

void TestPlayScreen::runActionFinishGame() {
  // Read half a second after the solve, and a move made meanwhile may have emptied it. A run needs
  // a start, at least one cell between and a finish.
  const std::vector<core::RouteStep> r = route;
  if (r.size() < 3 || !ball || !board) return;
  for (const core::RouteStep& step : r)
    if (!isCell(step.cell)) return;
  const core::BoardGeometry g = state.geometry();
  const auto side = [&g](int cell, int s) {
    const core::PointF p = g.sidePoint(cell, s);
    return eng::Vec2(p.x, p.y);
  };
  std::vector<eng::Action*> steps;
  // The first leg goes from the start tile to its exit side. Each later leg sets out from where
  // the one before it ended.
  steps.push_back(eng::MoveTo::create(0.3f, side(r[0].cell, r[0].out)));
  const eng::Vec2 starTarget = board->convertToNodeSpace(kStarTarget);
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    const core::RouteStep& step = r[i];
    StoneBoxModel* box = view.tileAt(step.cell);
    // An odd sum means a bend, an even one a straight: ways 1 and 2 give 3 and a curve pulled
    // towards the cell centre, ways 1 and 3 give 4 and a straight line.
    if ((step.in + step.out) % 2 != 0) {
      eng::BezierConfig curve{side(step.cell, step.in), cellCentre(step.cell), side(step.cell, step.out)};
      steps.push_back(eng::BezierTo::create(0.42f, curve));
    } else {
      steps.push_back(eng::MoveTo::create(0.5f, side(step.cell, step.out)));
    }
    eng::Sprite* star = box->star();
    // The parent test skips a star that has already left its tile for the board.
    if (state.tileAt(step.cell).star && star && star->getParent() == box) {
      // Worked out while the star still hangs on the tile, whose transform it needs. The retain
      // below keeps the star alive between leaving the tile and joining the board.
      const eng::Vec2 q = board->convertToNodeSpace(box->convertToWorldSpace(star->getPosition()));
      star->retain();
      star->removeFromParentAndCleanup(false);
      // Keep the size it had on the tile.
      star->setScale(star->getScaleX() * box->getScaleX());
      star->setPosition(q);
      board->addChild(star, 9);
      star->release();
      eng::BezierConfig flight{q, q - eng::Vec2(30, 30), starTarget};
      // Timed to the ball: on straight tiles it crosses cell 1 from 0.3 to 0.8 s and cell 2 from
      // 0.8 to 1.3 s, and their stars leave at 0.5 and 1.0 s.
      star->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f * static_cast<float>(i)),
                                            eng::BezierTo::create(1.0f, flight)));
    }
  }
  // Any arrival at the finish solves here; the ball rolls into it only
  // through its opening.
  const core::RouteStep& finish = r.back();
  if (core::getFinishPos(state.tileAt(finish.cell).type()) == finish.in)
    steps.push_back(eng::MoveTo::create(0.3f, cellCentre(finish.cell)));
  ball->runAction(eng::Sequence::create(steps));
}

// ---------------------------------------------------------------- hint

eng::Rect TestPlayScreen::getRectHint(int shape) {
  const core::RectF r = core::hintPictureRect(shape);
  return eng::Rect(r.x, r.y, r.width, r.height);
}

void TestPlayScreen::showHint(int) {
  const std::vector<std::string> fields = recordFields();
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
  // Both lists are checked, and both are emptied on refusal, before any sprite is made.
  if (hintRoute.size() > most || hintShapes.size() > most) {
    eng::log("hint route of %zu entries refused (at most %zu)", std::max(hintRoute.size(), hintShapes.size()), most);
    hintRoute.clear();
    hintShapes.clear();
    return;
  }
  int piece = 0;
  for (size_t i = 0; i < hintRoute.size(); ++i) {
    const int cell = hintRoute[i];
    // A skipped cell does not advance piece, so the timing has no gap, while shapes still go by i.
    // On a 4 x 4 board the route 3, 99, 7 shows cell 3 after 0.4 s and cell 7 after 0.8 s, with
    // the third shape.
    if (cell < 0 || cell >= boardSize * boardSize) continue;
    const int shape = i < hintShapes.size() ? hintShapes[i] : -1;
    eng::Sprite* sprite = MySprite::create(Img::Hint, getRectHint(shape));
    sprite->setPosition(cellCentre(cell));
    sprite->setScale(boardScale);
    sprite->setOpacity(0);
    board->addChild(sprite, 10000);
    hintSprites.push_back(sprite);
    // Each piece fades in, out and in again, then stays. That takes 0.6 s and the next starts 0.4
    // s later, so neighbours overlap.
    sprite->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f * static_cast<float>(piece + 1)),
                                            eng::FadeTo::create(0.2f, 255), eng::FadeTo::create(0.2f, 0),
                                            eng::FadeTo::create(0.2f, 255)));
    ++piece;
  }
  // Lets the next accepted slide clear the pieces.
  hintShown = true;
}
