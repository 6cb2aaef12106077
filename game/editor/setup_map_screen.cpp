/*
 * Runs the board editing screen: tiles are dropped from a palette onto a 4 x 4 or 5 x 5 board,
 * slid, deleted, and saved to the level file with a recorded hint. The PlayState holds what is on
 * the board, and the boxes of the BoardView are updated to match it. Building the layer takes the
 * board from the layout kept for test play, from the level file, or from an empty grid. One button
 * alternates between recording the hint and writing the file; a write also starts a solve check,
 * whose answer onUpdate picks up in a later frame.
 */
#include "editor/setup_map_screen.h"

#include <cmath>

#include "app/my_app.h"
#include "app/toast.h"
#include "core/board.h"
#include "core/board_geometry.h"
#include "core/hint_record.h"
#include "core/record_text.h"
#include "core/route_walk.h"
#include "core/tile_rules.h"
#include "editor/editor_rules.h"
#include "editor/editor_widgets.h"
#include "editor/level_file.h"
#include "editor/setup_box_model.h"
#include "editor/solve_check.h"
#include "editor/test_play_screen.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/render/layer_color.h"
#include "eng/time/actions.h"
#include "eng/ui/menu.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/util.h"

namespace {

// A touch above this y that hits no cell is ignored. The zone overlaps the board: the bottom row
// of a 4 x 4 board is centred at y 1029 and its boxes reach down to 906.5.
constexpr float kPaletteZoneTop = 980;
constexpr float kLift = 300;  // a dragged palette box floats above the finger
constexpr const char* kReadFail = "=-=-=-=-=-=-=- read data fail =-==-=-=-=-=-=-=-=";
constexpr const char* kStoreKey = "LEVEL_INSTANCE_PLAY";
constexpr float kSlideSeconds = 0.2f;

eng::Vec2 toVec(core::PointF p) { return {p.x, p.y}; }

// The point is taken into the node's own space, so one test against the unscaled content size
// holds for boxes shown at different scales and places.
bool containsTouch(const eng::Node* node, eng::Vec2 world) {
  const eng::Vec2 local = node->convertToNodeSpace(world);
  const eng::Size size = node->getContentSize();
  return eng::Rect(0, 0, size.width, size.height).containsPoint(local);
}

}  // namespace

SetupMapScreen* SetupMapScreen::create(const std::string& levelPath, int levelId) {
  auto* screen = new SetupMapScreen();
  screen->levelPath = levelPath;
  screen->levelId = levelId;
  screen->autorelease();
  return screen;
}

BaseLayer* SetupMapScreen::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  eng::Sprite* fit = MySprite::create(Img::Transparent);
  Util::reScaleSprite(fit);
  MyApp::getInstance()->bgScaleX = fit->getScaleX();
  MyApp::getInstance()->bgScaleY = fit->getScaleY();
  // The board's own scene, as test play shows it: the game's background,
  // run on over the margins a window of another aspect leaves.
  eng::Sprite* background = MySprite::create(Img::Background);
  background->setName("background");
  background->setPosition(540, 960);
  background->setFillsMargins(true);
  layer->addChild(background, -1);

  boxLayer = eng::Layer::create();
  boxLayer->setContentSize(eng::Size(1080, 1920));
  boxLayer->setPosition(0, 0);
  layer->addChild(boxLayer, 1);
  boardFrame = MySprite::create(Img::Board);
  boardFrame->setAnchorPoint({0.5f, 1.0f});
  boardFrame->setPosition(540, 1920);
  layer->addChild(boardFrame);

  eng::Files& files = eng::Files::instance();
  const std::string text = files.exists(levelPath) ? files.readText(levelPath) : std::string();
  // The layout put aside by playThisLevel goes before the file, so tiles changed but not yet saved
  // come back after a test play. It is used once and then dropped.
  if (playedLayout) {
    clearBoard();
    loadItem();
    showLayout(*playedLayout);
    playedLayout.reset();
  } else if (!text.empty()) {
    hintSaved = true;
    readData();
  } else {
    hintSaved = false;
    drawGameplay();
  }
  drawMenuButton();
  return layer;
}

void SetupMapScreen::onDesTroyLayer() {
  // A covered or finished editor has no one to tell the answer to.
  solveCheck.cancel();
  BaseScreen::onDesTroyLayer();
  // The nodes belong to the layer, so the pointers to them are dropped here; the null checks in
  // clearBoard, changeSizeMatrix and setSaveCaption rely on it. The tile codes in state and the
  // hint stay.
  paletteBoxes.clear();
  view.forget();
  boxLayer = nullptr;
  boardFrame = nullptr;
  sizeCaption = saveCaption = nullptr;
  solvingMark = nullptr;
}

void SetupMapScreen::onUpdate(float) {
  takeUpLateTiles();
  const std::optional<std::string> answer = solveCheck.poll();
  if (!answer) return;
  if (solvingMark) solvingMark->setVisible(false);
  if (!answer->empty()) Toast::show(MyApp::getInstance(), *answer, 2);
}

void SetupMapScreen::takeUpLateTiles() {
  // The texture is asked for again only after imageIndexReads has changed since the last look,
  // which spares a lookup in each frame while the sheet is missing.
  if (!tilesMissing || Res::getInstance()->imageIndexReads == tilesLookedAt) return;
  tilesLookedAt = Res::getInstance()->imageIndexReads;
  if (!MySprite::getTexttureCacle(Img::ToolTiles)) return;
  tilesMissing = false;
  for (SetupBoxModel* box : paletteBoxes)
    MySprite::setTextureWithRect(box, Img::ToolTiles, SetupBoxModel::getRectImg(box->paletteIndex));
  for (int i = 0; i < state.cellCount(); ++i) {
    StoneBoxModel* tile = view.tileAt(i);
    if (tile && !tile->getTexture()) tile->showOnToolTiles(state.tileAt(i));
  }
  eng::log("board editor: the tile sheet arrived and is drawn");
}

// ---------------------------------------------------------------- building

void SetupMapScreen::clearBoard() {
  view.clear();
  state = core::PlayState();
  // The grid bars are children of the frame, so this removes the old grid; without it the lines of
  // a 4 x 4 and a 5 x 5 board would lie over each other.
  if (boardFrame) boardFrame->removeAllChildren();
}

// boardSize, boardScale and state must be set before this call: the style copies the scale, and
// place reaches boardSize through cellCentre.
void SetupMapScreen::buildView() {
  BoardView::Style style;
  style.tileScale = boardScale;
  style.slideSeconds = kSlideSeconds;
  // The editor's own cell places on the screen, not the play board's.
  style.place = [this](int cell) { return cellCentre(cell); };
  view.build(boxLayer, state, style);
}

// Every cell gets a hidden box even on a blank board, so a later drop only has to give it a
// picture and show it.
void SetupMapScreen::addEmptyCells() {
  const float s = boardScale;
  state = core::PlayState::empty(boardSize);
  buildView();
  for (int i = 0; i < state.cellCount(); ++i) {
    StoneBoxModel* box = view.tileAt(i);
    box->setVisible(false);
    box->setContentSize(eng::Size(245 * s, 245 * s));
  }
}

// Draws boardSize - 1 bars each way in the frame's own coordinates. The first pair stands at x 275
// and y 265 on a 4 x 4 board, and at x 226 and y 228 on a 5 x 5.
void SetupMapScreen::drawGridLines() {
  if (!boardFrame) return;
  const float s = boardScale;
  const float b = boardSize == 5 ? 40.0f : 20.0f;
  for (int k = 1; k < boardSize; ++k) {
    auto* vertical = eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, 5, 980);
    vertical->setPosition(245 * s * k + 30, 20);
    boardFrame->addChild(vertical, 3);
    auto* horizontal = eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, 980, 5);
    horizontal->setPosition(30, s * (b + 245 * k));
    boardFrame->addChild(horizontal, 23);
  }
}

void SetupMapScreen::drawGameplay() {
  boardScale = editor::editorBoardScale(boardSize);
  paletteScale = 0.5f;
  clearBoard();
  addEmptyCells();
  drawGridLines();
  loadItem();
}

// Can be called again: the old boxes leave the layer before new ones are made. It also notes
// whether the tile sheet is there, which arms takeUpLateTiles for a sheet that arrives later.
void SetupMapScreen::loadItem() {
  boardScale = editor::editorBoardScale(boardSize);
  paletteScale = 0.5f;
  for (SetupBoxModel* box : paletteBoxes) box->removeFromParent();
  paletteBoxes.clear();
  tilesMissing = MySprite::getTexttureCacle(Img::ToolTiles) == nullptr;
  tilesLookedAt = Res::getInstance()->imageIndexReads;
  for (int slot = 0; slot < editor::kPaletteSlots; ++slot) {
    SetupBoxModel* box = SetupBoxModel::create(slot);
    const eng::Vec2 home = toVec(editor::paletteHome(slot, paletteScale));
    box->setPosition(home);
    box->setScale(paletteScale);
    box->code = editor::paletteCode(slot);
    box->homePosition = home;
    box->setName("palette_" + std::to_string(slot));
    boxLayer->addChild(box);
    paletteBoxes.push_back(box);
  }
}

void SetupMapScreen::readData() {
  clearBoard();
  loadItem();
  eng::Files& files = eng::Files::instance();
  const std::string text = files.exists(levelPath) ? files.readText(levelPath) : std::string();
  std::string why;
  const std::optional<editor::LevelFileBoard> read = editor::readLevelFileBoard(text, &why);
  // When the text gives no board, the method stops with the palette loaded and the board cleared.
  // The size button can still put up a blank grid from there.
  if (!read) {
    eng::log("%s", kReadFail);
    if (!why.empty()) eng::log("level file %s: %s", levelPath.c_str(), why.c_str());
    return;
  }
  hintText = read->hint;
  showLayout(core::Board::fromCodes(read->size, read->cells));
}

// The layout decides the size, whatever was chosen before. Size and scale are set first because
// buildView and drawGridLines read them.
void SetupMapScreen::showLayout(const core::Board& layout) {
  boardSize = layout.n;
  boardScale = editor::editorBoardScale(boardSize);
  state = core::PlayState::fromBoard(layout);
  buildView();
  drawGridLines();
}

void SetupMapScreen::drawMenuButton() {
  auto* menu = eng::Menu::create();
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  editor::ButtonStyle style;
  style.image = Img::CancelButton;
  // Five buttons 200 apart: as wide as leaves a gap between them.
  style.size = eng::Size(192, 88);
  style.font = editor::kFontBold;
  style.fontSize = 34;
  style.labelPos = eng::Vec2(96, 46);
  struct Spec {
    float x;
    const char* text;
    void (SetupMapScreen::*action)();
    eng::Label** caption;
  };
  const Spec buttons[] = {
      {140, "Back", &SetupMapScreen::backPage, nullptr},
      {340, "Delete Box", &SetupMapScreen::delBox, nullptr},
      {540, "5 x 5", &SetupMapScreen::changeSizeMatrix, &sizeCaption},
      // The caption follows the button's state, also when the layer is rebuilt.
      {740, hintPending ? "Save Hint" : "Save Data", &SetupMapScreen::saveHint, &saveCaption},
      {940, "Play Game", &SetupMapScreen::playThisLevel, nullptr},
  };
  for (const Spec& b : buttons) {
    // The handler runs long after this array is gone, so it captures a copy of the member pointer
    // and not the Spec.
    auto action = b.action;
    if (auto* item = editor::makeButton(style, b.text, {b.x, 48}, [this, action] { (this->*action)(); }, b.caption))
      menu->addChild(item);
  }
  boxLayer->addChild(menu, 1);
  // A small mark in the board's top right corner: nowhere else is free, and
  // the author's eyes are on the board.
  solvingMark = eng::LayerColor::create(eng::Color4B{0, 0, 0, 160}, 200, 56);
  solvingMark->setPosition(820, 1810);
  if (eng::Label* text = editor::makeLabel("Solving…", editor::kFontBold, 30)) {
    text->setPosition(100, 28);
    solvingMark->addChild(text);
  }
  solvingMark->setVisible(solveCheck.busy());
  boxLayer->addChild(solvingMark, 20);
}

// ---------------------------------------------------------------- touches

int SetupMapScreen::getIdxTouch(bool board, eng::Touch* touch) const {
  const eng::Vec2 p = touch->getLocation();
  if (board) {
    for (int i = 0; i < state.cellCount(); ++i)
      if (const StoneBoxModel* box = view.tileAt(i); box && containsTouch(box, p)) return i;
  } else {
    for (size_t i = 0; i < paletteBoxes.size(); ++i)
      if (containsTouch(paletteBoxes[i], p)) return static_cast<int>(i);
  }
  return -1;
}

bool SetupMapScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  const eng::Vec2 p = touch->getLocation();
  // The board first: its bottom strip reaches down into the palette's zone.
  const int cell = view.empty() ? -1 : editor::editorCellAt(boardSize, {p.x, p.y});
  if (cell >= 0) {
    swipe.begin({cell / boardSize, cell % boardSize}, {p.x, p.y});
    draggingBoard = true;
    // Kept after the finger lifts: Delete Box works on the cell touched last.
    touchedCellIndex = cell;
    return true;
  }
  if (p.y > kPaletteZoneTop) return false;
  const int slot = getIdxTouch(false, touch);
  if (slot < 0) return false;
  draggingBoard = false;
  selectedPaletteIndex = slot;
  paletteLifted = false;
  pressPoint = p;
  SetupBoxModel* box = paletteBoxes[slot];
  box->stopAllActions();  // it may still be gliding home from the last drop
  box->setPosition(box->homePosition);
  dragPoint = box->getPosition();
  return true;
}

void SetupMapScreen::onTouchMoved(eng::Touch* touch, eng::Event*) {
  const eng::Vec2 p = touch->getLocation();
  if (!draggingBoard) {
    if (selectedPaletteIndex < 0 || selectedPaletteIndex >= static_cast<int>(paletteBoxes.size())) return;
    const eng::Vec2 travel = p - pressPoint;
    if (!paletteLifted && std::fabs(travel.x) <= editor::kSwipeThreshold &&
        std::fabs(travel.y) <= editor::kSwipeThreshold)
      return;
    SetupBoxModel* box = paletteBoxes[selectedPaletteIndex];
    // Grows from the palette's 0.5 to the board's scale (1 or 0.8), so the box has the size it
    // will take on a cell.
    if (!paletteLifted) box->setScale(boardScale);
    paletteLifted = true;
    box->setPosition(p.x, p.y + kLift);
    dragPoint = box->getPosition();
    return;
  }
  // Passing false keeps follow from turning a small move into a tap, as tiles on this screen are
  // slid and not turned.
  swipe.follow({p.x, p.y}, false);
}

void SetupMapScreen::onTouchEnded(eng::Touch*, eng::Event*) {
  if (draggingBoard) {
    const core::Move slide = swipe.slide(state);
    // A swipe that asks for no legal slide ends here without a change. The state moves before the
    // view, because the check below reads the tile that has arrived.
    if (!state.apply(slide)) return;
    view.show(slide);
    // An emptied cell keeps its box hidden: its picture is stale.
    if (!state.tileAt(slide.to).empty()) view.tileAt(slide.to)->setVisible(true);
    return;
  }
  if (selectedPaletteIndex < 0 || selectedPaletteIndex >= static_cast<int>(paletteBoxes.size())) return;
  SetupBoxModel* box = paletteBoxes[selectedPaletteIndex];
  selectedPaletteIndex = -1;
  if (!paletteLifted) {
    box->setPosition(box->homePosition);
    return;
  }
  paletteLifted = false;
  std::vector<core::PointF> centres;
  for (int i = 0; i < state.cellCount(); ++i) {
    const eng::Vec2 c = view.cellPosition(i);
    centres.push_back({c.x, c.y});
  }
  // The drop is judged where the box floats, 300 above the finger, not where the finger is.
  const eng::Vec2 at = box->getPosition();
  const int cell = editor::paletteDropCell(centres, {at.x, at.y});
  if (cell >= 0) {
    box->setPosition(box->homePosition);
    state.setTile(cell, box->code);
    // The picture follows the code, the fixed flag too: the author must see
    // whether the box can move.
    StoneBoxModel* target = view.tileAt(cell);
    target->showOnToolTiles(state.tileAt(cell));
    target->setVisible(true);
  } else {
    box->runAction(eng::MoveTo::create(0.3f, box->homePosition));
  }
  box->setScale(paletteScale);
}

// A cancelled board touch needs no undoing, since tiles move when the finger lifts. A palette box
// goes straight home and places nothing.
void SetupMapScreen::onTouchCancelled(eng::Touch*, eng::Event*) {
  if (draggingBoard || selectedPaletteIndex < 0 || selectedPaletteIndex >= static_cast<int>(paletteBoxes.size())) return;
  SetupBoxModel* box = paletteBoxes[selectedPaletteIndex];
  selectedPaletteIndex = -1;
  paletteLifted = false;
  box->setPosition(box->homePosition);
  box->setScale(paletteScale);
}

eng::Vec2 SetupMapScreen::cellCentre(int index) const {
  return toVec(editor::editorCellCentre(boardSize, index / boardSize, index % boardSize));
}

// ---------------------------------------------------------------- buttons

void SetupMapScreen::backPage() { finish(); }

void SetupMapScreen::delBox() {
  // Covers -1, when no cell is chosen or the last one was just deleted, and an index left over
  // from the larger board: cell 20 of a 5 x 5 is no cell after the change to 4 x 4.
  if (!state.isCell(touchedCellIndex) || view.empty()) return;
  if (state.tileAt(touchedCellIndex).code < 1) return;
  StoneBoxModel* box = view.tileAt(touchedCellIndex);
  box->setVisible(false);
  // A box showing a tile takes the empty picture; one showing none keeps it.
  const bool pictured = state.tileAt(touchedCellIndex).type() != 0;
  // pictured has to be read before this, since afterwards the tile is the empty one.
  state.setTile(touchedCellIndex, 0);
  if (pictured) box->showOnToolTiles(state.tileAt(touchedCellIndex));
  touchedCellIndex = -1;
}

// Throws the whole board away and starts blank at the other size. A recorded hint no longer fits,
// so test play is blocked and the save button goes back to recording. The size caption names what
// the next press gives: on reaching 5 x 5 it reads 4 x 4.
void SetupMapScreen::changeSizeMatrix() {
  setSaveCaption("Save Hint");
  hintPending = true;
  hintSaved = false;
  if (boardSize == 4) {
    if (sizeCaption) sizeCaption->setString("4 x 4");
    boardSize = 5;
  } else {
    if (sizeCaption) sizeCaption->setString("5 x 5");
    boardSize = 4;
  }
  boardScale = editor::editorBoardScale(boardSize);
  clearBoard();
  if (!boxLayer) return;
  addEmptyCells();
  drawGridLines();
}

void SetupMapScreen::setSaveCaption(const char* text) {
  if (saveCaption) saveCaption->setString(text);
}

// ------------------------------------------------------- hint and saving

bool SetupMapScreen::checkMove(int cell, int direction) {
  return core::checkMove(state.board(), cell, direction, routeCells, core::FinishRule::AnySide);
}

// One button with two steps. While hintPending is set, a press records the hint and moves on to
// Save Data; the next press writes the file and returns to Save Hint. hintSaved, which
// playThisLevel needs, is set in the write step, not when the route is recorded.
void SetupMapScreen::saveHint() {
  if (!hintPending) {
    setSaveCaption("Save Hint");
    hintPending = true;
    saveData();
    hintSaved = true;
    return;
  }
  // Cleared first so that a failed recording leaves no earlier route behind; the button then stays
  // at its hint step.
  hintText.clear();
  // The route must end on a finish box that is on the board now.
  const std::optional<core::HintRecord> hint = core::recordHint(state.board());
  if (!hint) {
    routeCells.clear();
    hintSaved = false;
    Toast::show(MyApp::getInstance(), "Lưu hướng dẫn thất bại!!!", 2);
    return;
  }
  routeCells = hint->routeCells;
  hintText = hint->text();
  setSaveCaption("Save Data");
  hintPending = false;
  Toast::show(MyApp::getInstance(), "Lưu hướng dẫn thành công!!!", 2);
}

void SetupMapScreen::saveData() {
  const std::string text = editor::levelFileText(levelId, boardSize, state.codes(), hintText);
  lastSaveWritten = editor::writeLevelFile(levelPath, text);
  eng::Store& store = eng::Store::instance();
  store.setString(kStoreKey, text);
  store.flush();
  if (lastSaveWritten) {
    eng::log("save data success, path: %s", levelPath.c_str());
    Toast::show(MyApp::getInstance(), "Lưu dữ liệu thành công", 1.5f);
  } else {
    Toast::show(MyApp::getInstance(), "Lưu dữ liệu thất bại!!!", 1.5f);
  }
  // The search may take a while on a dense board: the editor keeps drawing.
  solveCheck.start(boardSize, state.codes());
  if (solvingMark) solvingMark->setVisible(true);
}

void SetupMapScreen::playThisLevel() {
  if (hintSaved && state.hasBoard()) {
    // Built from the board in memory in the level file's format, so test play gets the tiles as
    // they stand now, without reading the file.
    const std::string record = editor::levelFileText(levelId, boardSize, state.codes(), hintText);
    // onCreateLayer clears state when the layer is built again, so the board is put aside here for
    // the return.
    playedLayout = state.board();
    MyApp::getInstance()->switchScreen(TestPlayScreen::create(record));
  } else {
    Toast::show(MyApp::getInstance(), "Hướng dẫn chưa được lưu, ko thể chơi thử!!!", 2);
  }
}
