// The next-move hint on the board: the search from the board as it stands
// runs off the frame (play/next_move_worker.h); its answer pulses the tile
// to move and lays an arrow on the cell it goes to, or a ring over a
// straight that turns. The next move, the solve or a new level take it away.
#include <cmath>

#include "app/my_app.h"
#include "app/toast.h"
#include "eng/base/log.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/res.h"

namespace {
constexpr int kPulseTag = 0x6e6d;
// Over the tiles and the route hint, under the first level's guide hand.
constexpr int kMarkZ = 15;
constexpr float kPulseSeconds = 0.35f;
constexpr float kPulseGrow = 1.12f;
// The mark is drawn for a cell of 245 units at 1.3 times; it nudges
// this far the tile's way and back.
constexpr float kMarkScale = 1.3f;
constexpr float kNudgeUnits = 14;
const eng::Rect kNextArrowRect{0, 0, 140, 140};
const eng::Rect kTurnArrowRect{142, 0, 140, 140};
constexpr float kToastSeconds = 2.5f;
}  // namespace

void PlayScreen::requestNextMove() {
  if (!board || !hasLevel() || solved || controlsLocked || closingSkippable) return;
  clearNextMove();
  nextMoveAsked = true;
  if (std::optional<solver::NextMove> next = nextMoveWorker.start(state.board())) showNextMove(*next);
}

void PlayScreen::prefetchNextMove() {
  if (!hintUnlocked || !board || !hasLevel() || solved) return;
  nextMoveWorker.prefetch(state.board());
}

void PlayScreen::showNextMove(const solver::NextMove& next) {
  nextMoveAsked = false;
  if (!board || !hasLevel() || solved) return;
  if (next.status == solver::SolveStatus::Unsolvable) {
    // Moves can always be taken back, so a board the player made should
    // never come here; if one does, the player is told, not shown nothing.
    eng::log("next move: no move leads to the finish from this board");
    Toast::show(MyApp::getInstance(), Res::getString(kTextNoWayOn), kToastSeconds);
    return;
  }
  if (next.status != solver::SolveStatus::Solved || next.movesLeft <= 0) {
    eng::log("next move: none to show (%s, %d moves left)", solver::statusName(next.status), next.movesLeft);
    return;
  }
  const core::Move move = solver::playMoveOf(state, next.move);
  if (move.kind == core::Move::Kind::None) return;
  clearNextMove();
  const bool turn = move.kind == core::Move::Kind::Turn;
  eng::Sprite* mark = MySprite::create(Img::HelpMarks, turn ? kTurnArrowRect : kNextArrowRect);
  mark->setName(turn ? "next_move_turn" : "next_move_arrow");
  mark->setScale(boardScale * kMarkScale);
  mark->setOpacity(0);
  mark->runAction(eng::FadeTo::create(0.15f, 235));
  if (turn) {
    mark->setPosition(view.cellPosition(move.from));
  } else {
    // On the cell the tile goes to, pointing the way it slides (the picture
    // points right; the engine turns clockwise) and nudging that way, so it
    // does not pass for a conveyor's arrows.
    const eng::Vec2 from = view.cellPosition(move.from), to = view.cellPosition(move.to);
    const eng::Vec2 way = to - from;
    const float length = way.length();
    mark->setPosition(to);
    mark->setRotation(-std::atan2(way.y, way.x) * 180.0f / static_cast<float>(M_PI));
    if (length > 0) {
      const eng::Vec2 nudge = way * (kNudgeUnits * boardScale / length);
      mark->runAction(eng::RepeatForever::create(
          eng::Sequence::create(eng::MoveBy::create(kPulseSeconds, nudge), eng::MoveBy::create(kPulseSeconds, nudge * -1.0f))));
    }
  }
  board->addChild(mark, kMarkZ);
  nextMoveMark = mark;
  nextMoveTile = move.tile;
  pulseNextMoveTile();
}

void PlayScreen::pulseNextMoveTile() {
  StoneBoxModel* tile = view.tileAt(state.cellOf(nextMoveTile));
  if (!tile) return;
  tile->stopActionByTag(kPulseTag);
  tile->setScale(boardScale);
  eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
      eng::ScaleTo::create(kPulseSeconds, boardScale * kPulseGrow), eng::ScaleTo::create(kPulseSeconds, boardScale)));
  pulse->setTag(kPulseTag);
  tile->runAction(pulse);
}

void PlayScreen::clearNextMove() {
  nextMoveAsked = false;
  if (nextMoveMark) {
    nextMoveMark->removeFromParent();
    nextMoveMark = nullptr;
  }
  if (nextMoveTile >= 0) {
    if (StoneBoxModel* tile = view.tileAt(state.cellOf(nextMoveTile))) {
      tile->stopActionByTag(kPulseTag);
      tile->setScale(boardScale);
    }
    nextMoveTile = -1;
  }
}
