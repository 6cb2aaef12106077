// The board by keys or a gamepad: the selection, the held tile and the
// screen's buttons by their letters. Moves go the way a drag's go: applied to
// the state, kept for undo, shown by the view, then the route check.
#include <optional>

#include "eng/event/touch.h"
#include "eng/render/draw_node.h"
#include "eng/scene/layer.h"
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
    case eng::KeyCode::Left:
    case eng::KeyCode::StepLeft: return play::KeyStep::Left;
    case eng::KeyCode::Right:
    case eng::KeyCode::StepRight: return play::KeyStep::Right;
    case eng::KeyCode::Up:
    case eng::KeyCode::StepUp: return play::KeyStep::Up;
    case eng::KeyCode::Down:
    case eng::KeyCode::StepDown: return play::KeyStep::Down;
    default: return std::nullopt;
  }
}

bool isOneCell(eng::KeyCode key) {
  return key == eng::KeyCode::StepLeft || key == eng::KeyCode::StepRight || key == eng::KeyCode::StepUp ||
         key == eng::KeyCode::StepDown;
}

}  // namespace

void PlayScreen::resetKeyControl() {
  keys_.reset(board_.state());
  showSelection();
}

void PlayScreen::showSelection() {
  eng::Layer* board = board_.node();
  if (!board) return;
  auto* mark = dynamic_cast<eng::DrawNode*>(board->getChildByName(kSelectionName));
  if (!keys_.shown() || !hasLevel()) {
    if (mark) mark->setVisible(false);
    return;
  }
  if (!mark) {
    mark = eng::DrawNode::create();
    mark->setName(kSelectionName);
    board->addChild(mark, kSelectionZ);
  }
  mark->clear();
  const float boardScale = board_.scale();
  const float h = board_.halfCell() - kRingInset * boardScale;
  const eng::Vec2 at = board_.view().cellPosition(keys_.selected());
  const eng::Vec2 lo = at - eng::Vec2(h, h), hi = at + eng::Vec2(h, h);
  if (keys_.holding()) mark->drawSolidRect(lo, hi, kHeldFill);
  mark->setLineWidth((keys_.holding() ? kHeldRingUnits : kRingUnits) * boardScale);
  mark->drawRect(lo, hi, keys_.holding() ? kHeldColor : kSelectedColor);
  mark->setVisible(true);
}

void PlayScreen::onPointerMoved() {
  if (!keys_.shown()) return;
  keys_.hide();
  showSelection();
}

void PlayScreen::onKeyPressed(eng::KeyCode key, eng::Event*) {
  switch (key) {
    case eng::KeyCode::Hint: return clickShowHint();
    case eng::KeyCode::Replay: return replayGame();
    case eng::KeyCode::Levels: return showListLevel();
    case eng::KeyCode::Sound: return settingSound();
    // On the way down, while the modifier is surely still held: Ctrl+Z read
    // at the key's release missed whenever Ctrl came up first. A held key
    // takes back one move; the system's repeats are not passed on.
    case eng::KeyCode::Undo:
    case eng::KeyCode::U: return undoMove();
    default: break;
  }
  if (controlsLocked_ || !hasLevel() || !board_.node()) return;
  core::PlayState& state = board_.state();
  const bool moveKey = stepOf(key) || key == eng::KeyCode::Enter || key == eng::KeyCode::Space ||
                       key == eng::KeyCode::Tab || key == eng::KeyCode::TabBack;
  // The first key after the mouse only brings the selection back, so no key
  // acts on a tile the player could not see chosen.
  if (moveKey && keys_.reveal()) return showSelection();
  // As with a touch: kept until the stars stand where waiting would hold
  // the frame.
  if (starWorker_.pending() && starWorker_.inSlices()) return held_.key(key);
  if (starWorker_.pending()) placeStars(starWorker_.wait());
  if (key == eng::KeyCode::Back) {
    if (keys_.putDown()) showSelection();
    return;
  }
  if (key == eng::KeyCode::Tab || key == eng::KeyCode::TabBack) {
    if (!keys_.holding()) keys_.cycle(key == eng::KeyCode::Tab ? 1 : -1, state);
    return showSelection();
  }
  if (key == eng::KeyCode::Enter || key == eng::KeyCode::Space) {
    const core::Move turn = keys_.press(state);
    if (turn.kind == core::Move::Kind::Turn && state.apply(turn)) {
      history_.record(turn);
      showMove(turn);
      checkFinishGame();
    }
    return showSelection();
  }
  const std::optional<play::KeyStep> step = stepOf(key);
  if (!step) return;
  if (!keys_.holding()) {
    keys_.step(*step, state);
    return showSelection();
  }
  const bool oneCell = isOneCell(key);
  const int joinAt = keys_.heldMove();
  core::Move move = oneCell ? keys_.nudge(*step, state) : keys_.push(*step, state);
  if (move.kind == core::Move::Kind::Slide && state.apply(move)) {
    const int held = history_.recordKeySlide(move, joinAt, state.size());
    if (oneCell) keys_.noteNudge(held);
    showMove(move);
    keys_.follow(state, move.tile);
    showSelection();
    checkFinishGame();
    return;
  }
  if (move.tile >= 0) {
    const core::PointF d = play::directionOf(*step);
    nudged_ = false;
    nudgeRefused(move.tile, {d.x * core::kDragDeadZone * 2, d.y * core::kDragDeadZone * 2});
  }
  showSelection();
}
