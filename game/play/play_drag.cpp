// Gestures on the board: the state turns each touch into a move and applies
// it, the view follows, and every release runs the route check.
#include "core/play_state.h"
#include "eng/base/log.h"
#include "eng/event/touch.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"

void PlayScreen::handleGesture(core::Gesture::Kind kind, eng::Touch* touch) {
  const eng::Vec2 p = board->convertToNodeSpace(touch->getLocation());
  core::Move move = state.interpret({kind, {p.x, p.y}});
  if (move.kind == core::Move::Kind::None) {
    view.followDrag();
    return;
  }
  if (!state.apply(move) && move.kind == core::Move::Kind::Slide) move.kind = core::Move::Kind::Refused;
  showMove(move);
}

void PlayScreen::showMove(const core::Move& move) {
  const bool placing = move.kind == core::Move::Kind::Slide || move.kind == core::Move::Kind::Refused;
  // The first showing of the hint goes with the first tile put down.
  if (placing && !hintSprites.empty() && hintCount == 1) {
    for (eng::Sprite* s : hintSprites) {
      s->stopAllActions();
      s->setVisible(false);
    }
  }
  // Only an empty cell can take the tile; anything else puts it back.
  if (move.kind == core::Move::Kind::Refused) eng::log("tile of cell %d cannot go to cell %d", move.from, move.to);
  view.show(move);
  if (move.kind == core::Move::Kind::Slide && move.from != move.to) play_art::playEffect(Snd::Slide);
}

bool PlayScreen::onTouchBegan(eng::Touch* touch, eng::Event*) {
  if (closingSkippable) {
    skipClosingScene();
    return false;
  }
  if (!hasLevel() || !board) return false;
  // A quick hand can beat a long search: the stars must stand before the
  // first move lands, so this one touch waits for them.
  if (starWorker.pending()) placeStars(starWorker.wait());
  handleGesture(core::Gesture::Kind::Down, touch);
  return state.drag().holding();
}

void PlayScreen::onTouchMoved(eng::Touch* touch, eng::Event*) {
  if (!hasLevel() || !board || !state.drag().holding()) return;
  handleGesture(core::Gesture::Kind::Move, touch);
}

void PlayScreen::onTouchEnded(eng::Touch* touch, eng::Event*) {
  if (!hasLevel() || !board || !state.drag().holding()) return;
  handleGesture(core::Gesture::Kind::Up, touch);
  checkFinishGame();
}

// A gesture the system takes away ends like a release, so no tile is left
// between two cells.
void PlayScreen::onTouchCancelled(eng::Touch* touch, eng::Event* event) { onTouchEnded(touch, event); }
