// Gestures on the board: picking a tile, the drag axis after a dead zone,
// following the finger inside the slide range, committing a cell, and the
// tap that turns a turnable straight.
#include <cmath>

#include "core/board_moves.h"
#include "core/tile_rules.h"
#include "eng/base/log.h"
#include "eng/event/touch.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"

namespace {
constexpr float kDeadZone = 20;
constexpr float kBoardExtent = 980;
eng::Vec2 toVec(core::PointF p) { return {p.x, p.y}; }
core::PointF toPoint(eng::Vec2 v) { return {v.x, v.y}; }
}  // namespace

core::Board PlayScreen::boardValue() const { return core::Board::fromCodes(boardSize, codes); }

eng::Vec2 PlayScreen::convertIdxToPos(core::Vec2I cell) const {
  return toVec(core::convertIdxToPos(boardSize, cell));
}

core::Vec2I PlayScreen::point2Idx(eng::Vec2 point) const { return core::point2Idx(boardSize, toPoint(point)); }

bool PlayScreen::isInMatrix(int row, int col) const { return core::isInMatrix(boardSize, row, col); }

core::Vec2I PlayScreen::getIdxCheckByDirect(int index, int dir) const {
  return core::getIdxCheckByDirect(boardSize, index, dir);
}

int PlayScreen::getDirectionMove(eng::Vec2 offset) const {
  if (offset.length() < kDeadZone) return core::kAxisNone;
  return std::fabs(offset.x) > std::fabs(offset.y) ? core::kAxisHorizontal : core::kAxisVertical;
}

void PlayScreen::getBoundWithDirection() {
  if (!hasLevel() || touchedIndex < 0 || touchedIndex >= static_cast<int>(boxes.size())) return;
  eng::Vec2 p = boxes[touchedIndex]->getPosition();
  tileStartPos = slideMin = slideMax = p;
  core::SlideBounds b = core::getBoundWithDirection(boardValue(), touchedIndex, dragAxis);
  if (b.minCell == core::kNoCell) return;
  slideMin = toVec(b.slideMin);
  slideMax = toVec(b.slideMax);
}

void PlayScreen::swapBox(core::Vec2I cell) {
  if (!hasLevel() || touchedIndex < 0) return;
  if (!hintSprites.empty() && hintCount == 1) {
    for (eng::Sprite* s : hintSprites) {
      s->stopAllActions();
      s->setVisible(false);
    }
  }
  StoneBoxModel* tile = boxes[touchedIndex];
  const int from = touchedIndex;
  const int to = cell.x * boardSize + cell.y;
  core::Board b = boardValue();
  int index = touchedIndex;
  core::SwapOutcome outcome = core::swapBox(b, index, cell);
  if (outcome == core::SwapOutcome::Refused) {
    // Only an empty cell can take the tile; anything else puts it back.
    eng::log("tile of cell %d cannot go to cell (%d, %d)", from, cell.x, cell.y);
    tile->setPosition(convertIdxToPos({from / boardSize, from % boardSize}));
    return;
  }
  tile->setPosition(convertIdxToPos(cell));
  if (outcome == core::SwapOutcome::SameCell) return;
  StoneBoxModel* empty = boxes[to];
  empty->setPosition(convertIdxToPos({from / boardSize, from % boardSize}));
  boxes[to] = tile;
  boxes[from] = empty;
  codes = b.codes;
  touchedIndex = index;
  play_art::playEffect(Snd::Slide);
}

void PlayScreen::updateMatrix() {
  if (!hasLevel()) return;
  std::vector<core::PlacedTile> placed;
  placed.reserve(boxes.size());
  for (StoneBoxModel* t : boxes) placed.push_back({t->type, t->fixed, toPoint(t->getPosition())});
  core::updateMatrix(core::BoardGeometry{boardSize}, placed, codes);
}

bool PlayScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  selectedCell = core::kNoCell;
  dragAxis = core::kAxisNone;
  touchDownPoint = {-1, -1};
  isTap = true;
  if (!hasLevel() || !board) return false;
  eng::Vec2 p = board->convertToNodeSpace(touch->getLocation());
  const float pitch = boardScale * core::kCellPitch;
  core::Vec2I cell(boardSize - static_cast<int>(std::trunc(p.y / pitch)) - 1, static_cast<int>(std::trunc(p.x / pitch)));
  touchedIndex = cell.x * boardSize + cell.y;
  if (!isInMatrix(cell.x, cell.y)) return false;
  StoneBoxModel* tile = boxes[touchedIndex];
  if (tile->fixed != 0 || tile->type == 0) return false;
  if (p.x < 0 || p.x > kBoardExtent || p.y < 0 || p.y > kBoardExtent) return false;
  touchDownPoint = p;
  selectedCell = cell;
  return true;
}

void PlayScreen::onTouchMoved(eng::Touch* touch, eng::Event*) {
  if (!hasLevel() || !board || touchedIndex < 0 || touchedIndex >= static_cast<int>(boxes.size())) return;
  eng::Vec2 p = board->convertToNodeSpace(touch->getLocation());
  if (dragAxis == core::kAxisNone) {
    dragAxis = getDirectionMove(p - touchDownPoint);
    if (dragAxis == core::kAxisNone) return;
    getBoundWithDirection();
  }
  isTap = false;
  StoneBoxModel* tile = boxes[touchedIndex];
  const bool horizontal = dragAxis == core::kAxisHorizontal;
  const float v = horizontal ? std::trunc(p.x + tileStartPos.x - touchDownPoint.x)
                             : std::trunc(p.y + tileStartPos.y - touchDownPoint.y);
  const float lo = horizontal ? slideMin.x : slideMin.y;
  const float hi = horizontal ? slideMax.x : slideMax.y;
  if (v >= lo && v <= hi) {
    if (horizontal) tile->setPositionX(v);
    else tile->setPositionY(v);
    return;
  }
  // Past the end of the free run: the tile is committed there and the
  // finger starts a new drag from where it is.
  eng::Vec2 bound = v < lo ? slideMin : slideMax;
  tile->setPosition(bound);
  swapBox(point2Idx(bound));
  dragAxis = core::kAxisNone;
  touchDownPoint = p;
  tileStartPos = boxes[touchedIndex]->getPosition();
}

void PlayScreen::onTouchEnded(eng::Touch*, eng::Event*) {
  if (!hasLevel() || touchedIndex < 0 || touchedIndex >= static_cast<int>(boxes.size())) return;
  StoneBoxModel* tile = boxes[touchedIndex];
  if (isTap && core::isTurnableType(tile->type)) {
    tile->changeDirection(tile->type);
    codes[touchedIndex] = tile->code();
    updateMatrix();
    checkFinishGame();
    isTap = false;
    return;
  }
  core::Vec2I cell = point2Idx(tile->getPosition());
  if (isInMatrix(cell.x, cell.y)) swapBox(cell);
  updateMatrix();
  checkFinishGame();
}

// A gesture the system takes away ends like a release, so no tile is left
// between two cells with the code matrix out of step.
void PlayScreen::onTouchCancelled(eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); }
