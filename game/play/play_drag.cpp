// Gestures on the board: the drag turns each touch into a move, the state
// applies it, the view follows, and every release runs the route check.
#include "core/flick.h"
#include "app/menu_item_label_ex.h"
#include "core/play_state.h"
#include "eng/base/log.h"
#include "eng/event/touch.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "eng/time/clock.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"

namespace {
// How far a refused tile leans towards where it was pushed, and how long the
// lean and the way back take.
constexpr float kNudgeUnits = 14;
constexpr float kNudgeOutSeconds = 0.05f;
constexpr float kNudgeBackSeconds = 0.08f;
constexpr int kNudgeTag = 0x6e75;

// A lean still running would pull the tile away from where it is put next.
void stopNudge(StoneBoxModel* tile) {
  if (tile) tile->stopActionByTag(kNudgeTag);
}
}  // namespace

void PlayScreen::handleGesture(DragGesture::Kind kind, eng::Vec2 at) {
  core::PlayState& state = board_.state();
  BoardDrag& drag = board_.drag();
  BoardView& view = board_.view();
  const eng::Vec2 p = board_.node()->convertToNodeSpace(at);
  const DragState before = drag.held();
  if (kind == DragGesture::Kind::Down) {
    touchFrom_ = {p.x, p.y};
    touchAt_ = eng::engineTime();
    nudged_ = false;
  }
  core::Move move = drag.interpret(state, {kind, {p.x, p.y}});
  if (move.kind == core::Move::Kind::None) {
    // Until an axis is chosen the held tile stays where it stands, so a
    // lean may run on; once it follows the finger, the finger leads.
    const DragState& held = drag.held();
    if (held.holding() && held.axis != core::kAxisNone) {
      stopNudge(view.tileAt(state.cellOf(held.tile)));
      view.followDrag(held);
    }
    return;
  }
  // The view puts the tile down where the move says; a lean still running
  // would shift it by what was left of the lean.
  if (move.changesBoard() || kind == DragGesture::Kind::Up) stopNudge(view.tileAt(state.cellOf(move.tile)));
  if (!state.apply(move)) {
    if (move.kind == core::Move::Kind::Slide) move.kind = core::Move::Kind::Refused;
  } else if (move.changesBoard()) {
    history_.record(move);
  }
  // A drag whose tile has no room the way the finger pushes commits the
  // tile in its own cell, where it already stands: the player is shown that
  // the way is shut, and the lean is left to run.
  const core::PointF push{p.x - before.down.x, p.y - before.down.y};
  if (kind == DragGesture::Kind::Move && move.kind == core::Move::Kind::Slide && move.from == move.to) {
    nudgeRefused(move.tile, push);
    return;
  }
  showMove(move);
  if (move.kind == core::Move::Kind::Refused) nudgeRefused(move.tile, push);
  if (kind == DragGesture::Kind::Up && before.holding()) flickOn(before.tile, {p.x - touchFrom_.x, p.y - touchFrom_.y});
}

void PlayScreen::flickOn(int tileId, core::PointF travel) {
  core::PlayState& state = board_.state();
  const int cell = state.cellOf(tileId);
  const int target = core::flickTarget(state.board(), cell, travel, eng::engineTime() - touchAt_);
  if (target < 0 || target == cell) return;
  stopNudge(board_.view().tileAt(cell));
  const core::Move flick = core::Move::slide(tileId, cell, target);
  if (!state.apply(flick)) return;
  history_.record(flick);
  showMove(flick);
}

bool PlayScreen::undoAvailable() const {
  // A solved board runs its ball and keeps its result.
  return hasLevel() && !history_.empty() && !solved_ && !controlsLocked_ && !closingSkippable_;
}

// A held tile is between cells: it is let go before a move is taken back.
bool PlayScreen::canUndo() const { return undoAvailable() && !board_.drag().holding(); }

void PlayScreen::refreshUndoButton() {
  if (!undoButton_) return;
  const bool on = undoAvailable();
  undoButton_->setEnabled(on);
  if (eng::Node* face = undoButton_->getFace()) {
    face->setColor(on ? eng::Color3B{255, 255, 255} : kDimmedColor);
    face->setOpacity(on ? 255 : kDimmedOpacity);
  }
}

void PlayScreen::undoMove() {
  if (!canUndo()) {
    eng::log("undo: nothing to take back now (%zu moves, solved %d, locked %d)", history_.size(), int(solved_),
             int(controlsLocked_));
    return;
  }
  playEffect(Snd::Click);
  core::PlayState& state = board_.state();
  const core::Move back = history_.lastReversed();
  const int cell = state.cellOf(back.tile);
  stopNudge(board_.view().tileAt(cell));
  if (!state.apply(back)) {
    // The list and the board disagree: forget the list rather than move a
    // tile the player did not move.
    eng::log("undo: move of tile %d from %d to %d does not fit the board, history dropped", back.tile, back.from,
             back.to);
    history_.clear();
    showMoveCount();
    return;
  }
  history_.dropLast();
  showMove(back);
  checkFinishGame();
}

void PlayScreen::nudgeRefused(int tileId, core::PointF push) {
  if (nudged_) return;
  const int cell = board_.state().cellOf(tileId);
  StoneBoxModel* tile = board_.view().tileAt(cell);
  const int axis = core::dragAxisFor(push);
  if (!tile || axis == core::kAxisNone) return;
  nudged_ = true;
  const float lean = kNudgeUnits * board_.scale();
  const eng::Vec2 home = board_.view().cellPosition(cell);
  const eng::Vec2 towards = axis == core::kAxisHorizontal ? eng::Vec2(push.x < 0 ? -lean : lean, 0)
                                                          : eng::Vec2(0, push.y < 0 ? -lean : lean);
  eng::Action* knock = eng::Sequence::create(eng::MoveTo::create(kNudgeOutSeconds, home + towards),
                                            eng::MoveTo::create(kNudgeBackSeconds, home));
  knock->setTag(kNudgeTag);
  tile->runAction(knock);
  playEffect(Snd::Refused);
}

void PlayScreen::showMove(const core::Move& move) {
  const bool placing = move.kind == core::Move::Kind::Slide || move.kind == core::Move::Kind::Refused;
  // The first showing of the hint goes with the first tile put down.
  if (placing) hints_.hideFirstShowing();
  // Only an empty cell can take the tile; anything else puts it back.
  if (move.kind == core::Move::Kind::Refused) eng::log("tile of cell %d cannot go to cell %d", move.from, move.to);
  if (move.changesBoard()) hints_.clearNextMove();
  board_.view().show(move);
  if (move.changesBoard()) prefetchNextMove();
  showMoveCount();
  if (move.kind == core::Move::Kind::Slide && move.from != move.to) play_art::playEffect(Snd::Slide);
  if (move.changesBoard()) guide_.end();
}

bool PlayScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  if (closingSkippable_) {
    skipClosingScene();
    return false;
  }
  if (!hasLevel() || !board_.node()) return false;
  // A finger or the mouse on the board takes over from the keys.
  if (keys_.shown()) {
    keys_.hide();
    showSelection();
  }
  // A quick hand can beat a long search: the stars must stand before the
  // first move lands, so this one touch waits for them. Where the search
  // runs in slices, waiting would hold the frame until it ends: the touch
  // is kept instead and played once the stars stand.
  if (starWorker_.pending() && starWorker_.inSlices()) {
    held_.touch(DragGesture::Kind::Down, touch->getLocation());
    return true;
  }
  if (starWorker_.pending()) placeStars(starWorker_.wait());
  handleGesture(DragGesture::Kind::Down, touch->getLocation());
  return board_.drag().holding();
}

void PlayScreen::onTouchMoved(eng::Touch* touch, eng::Event*) {
  if (held_.touchOpen()) return held_.touch(DragGesture::Kind::Move, touch->getLocation());
  if (!hasLevel() || !board_.node() || !board_.drag().holding()) return;
  handleGesture(DragGesture::Kind::Move, touch->getLocation());
}

void PlayScreen::onTouchEnded(eng::Touch* touch, eng::Event*) {
  if (held_.touchOpen()) return held_.touch(DragGesture::Kind::Up, touch->getLocation());
  if (!hasLevel() || !board_.node() || !board_.drag().holding()) return;
  handleGesture(DragGesture::Kind::Up, touch->getLocation());
  checkFinishGame();
}

void PlayScreen::playHeldInput() {
  for (const HeldInput::Step& step : held_.take()) {
    if (step.isKey) {
      onKeyPressed(step.key, nullptr);
      continue;
    }
    if (!hasLevel() || !board_.node()) return;
    // Each kept gesture as it would have come live: a move or an end only
    // while a tile is held, the level's end checked after a release.
    if (step.gesture != DragGesture::Kind::Down && !board_.drag().holding()) continue;
    handleGesture(step.gesture, step.at);
    if (step.gesture == DragGesture::Kind::Up) checkFinishGame();
  }
}

// A gesture the system takes away ends like a release, so no tile is left
// between two cells.
void PlayScreen::onTouchCancelled(eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); }
