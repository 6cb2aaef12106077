// The board by keys or a gamepad: the selection, the held tile and the
// screen's buttons by their letters. Moves go the way a drag's go: applied to
// the state, kept for undo, shown by the view, then the route check.
#include <optional>

#include "eng/event/touch.h"
#include "eng/render/draw_node.h"
#include "play/key_control.h"
#include "play/play_screen.h"

namespace {

constexpr const char* kSelectionName = "key_selection";
// Above the tiles (0), the ball (2) and the stars that fly off (9).
constexpr int kSelectionZ = 11;
// A warm gold ring on the selected cell; the held tile's ring is white and
// thicker, so the two states read apart at a glance.
constexpr eng::Color4F kSelectedColor{1.0f, 0.78f, 0.25f, 1.0f};
constexpr eng::Color4F kHeldColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color4F kHeldFill{1.0f, 1.0f, 1.0f, 0.18f};
constexpr float kRingUnits = 10;
constexpr float kHeldRingUnits = 16;
// The ring sits just inside the cell so two neighbours' rings never touch.
constexpr float kRingInset = 6;

std::optional<play::KeyStep> stepOf(eng::KeyCode key) {
  switch (key) {
    case eng::KeyCode::Left: return play::KeyStep::Left;
    case eng::KeyCode::Right: return play::KeyStep::Right;
    case eng::KeyCode::Up: return play::KeyStep::Up;
    case eng::KeyCode::Down: return play::KeyStep::Down;
    default: return std::nullopt;
  }
}

}  // namespace

void PlayScreen::resetKeyControl() {
  keys.reset(state);
  showSelection();
}

void PlayScreen::showSelection() {
  if (!board) return;
  auto* mark = dynamic_cast<eng::DrawNode*>(board->getChildByName(kSelectionName));
  if (!keys.shown() || !hasLevel()) {
    if (mark) mark->setVisible(false);
    return;
  }
  if (!mark) {
    mark = eng::DrawNode::create();
    mark->setName(kSelectionName);
    board->addChild(mark, kSelectionZ);
  }
  mark->clear();
  const float h = halfCell - kRingInset * boardScale;
  const eng::Vec2 at = view.cellPosition(keys.selected());
  const eng::Vec2 lo = at - eng::Vec2(h, h), hi = at + eng::Vec2(h, h);
  if (keys.holding()) mark->drawSolidRect(lo, hi, kHeldFill);
  mark->setLineWidth((keys.holding() ? kHeldRingUnits : kRingUnits) * boardScale);
  mark->drawRect(lo, hi, keys.holding() ? kHeldColor : kSelectedColor);
  mark->setVisible(true);
}

void PlayScreen::onPointerMoved() {
  if (!keys.shown()) return;
  keys.hide();
  showSelection();
}

void PlayScreen::onKeyPressed(eng::KeyCode key, eng::Event*) {
  switch (key) {
    case eng::KeyCode::Hint: return clickShowHint();
    case eng::KeyCode::Replay: return replayGame();
    case eng::KeyCode::Levels: return showListLevel();
    case eng::KeyCode::Sound: return settingSound();
    default: break;
  }
  if (controlsLocked || !hasLevel() || !board) return;
  const bool moveKey = stepOf(key) || key == eng::KeyCode::Enter || key == eng::KeyCode::Space ||
                       key == eng::KeyCode::Tab || key == eng::KeyCode::TabBack;
  // The first key after the mouse only brings the selection back, so no key
  // acts on a tile the player could not see chosen.
  if (moveKey && keys.reveal()) return showSelection();
  if (starWorker.pending()) placeStars(starWorker.wait());
  if (key == eng::KeyCode::Back) {
    if (keys.putDown()) showSelection();
    return;
  }
  if (key == eng::KeyCode::Tab || key == eng::KeyCode::TabBack) {
    if (!keys.holding()) keys.cycle(key == eng::KeyCode::Tab ? 1 : -1, state);
    return showSelection();
  }
  if (key == eng::KeyCode::Enter || key == eng::KeyCode::Space) {
    const core::Move turn = keys.press(state);
    if (turn.kind == core::Move::Kind::Turn && state.apply(turn)) {
      moves.push_back(turn);
      showMove(turn);
      checkFinishGame();
    }
    return showSelection();
  }
  const std::optional<play::KeyStep> step = stepOf(key);
  if (!step) return;
  if (!keys.holding()) {
    keys.step(*step, state);
    return showSelection();
  }
  core::Move move = keys.push(*step, state);
  if (move.kind == core::Move::Kind::Slide && state.apply(move)) {
    moves.push_back(move);
    showMove(move);
    keys.follow(state, move.tile);
    showSelection();
    checkFinishGame();
    return;
  }
  if (move.tile >= 0) {
    const core::PointF d = play::directionOf(*step);
    nudged = false;
    nudgeRefused(move.tile, {d.x * core::kDragDeadZone * 2, d.y * core::kDragDeadZone * 2});
  }
  showSelection();
}
