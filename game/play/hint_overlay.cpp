// The route hint is the one the level was built from: the record's reader
// has already refused a route no board can hold. The next move's search from
// the board as it stands runs off the frame (play/next_move_worker.h).
#include "play/hint_overlay.h"

#include <cmath>

#include "app/my_app.h"
#include "app/toast.h"
#include "core/hint_record.h"
#include "eng/base/log.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "play/play_board.h"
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

eng::Rect HintOverlay::getRectHint(int shape) {
  const core::RectF r = core::hintPictureRect(shape);
  return eng::Rect(r.x, r.y, r.width, r.height);
}

void HintOverlay::setRoute(std::vector<int> route, std::vector<int> shapes) {
  route_ = std::move(route);
  shapes_ = std::move(shapes);
}

void HintOverlay::showRoute() {
  eng::Layer* node = board_.node();
  if (!node || !board_.hasLevel()) return;
  const BoardView& view = board_.view();
  if (routeSprites_.empty()) {
    const float scale = view.tileAt(0)->getScaleX();
    const int cells = board_.size() * board_.size();
    for (size_t i = 0; i < route_.size(); ++i) {
      const int cell = route_[i];
      if (cell < 0 || cell >= cells) continue;  // a bad record draws no piece there
      const int shape = i < shapes_.size() ? shapes_[i] : -1;
      eng::Sprite* s = MySprite::create(Img::Hint, getRectHint(shape));
      s->setScale(scale);
      s->setPosition(view.cellPosition(cell));
      s->setOpacity(0);
      node->addChild(s);
      routeSprites_.push_back(s);
    }
  }
  for (size_t i = 0; i < routeSprites_.size(); ++i) {
    eng::Sprite* s = routeSprites_[i];
    s->stopAllActions();
    if (showings_ == 0) {
      s->runAction(eng::Sequence::create(eng::DelayTime::create(0.25f * static_cast<float>(i + 1)),
                                         eng::FadeTo::create(0.2f, 255), eng::FadeTo::create(0.2f, 0),
                                         eng::FadeTo::create(0.2f, 255)));
    } else {
      s->setVisible(!s->isVisible());
      s->setOpacity(255);
    }
  }
  unlocked_ = true;
  ++showings_;
}

void HintOverlay::hideFirstShowing() {
  if (routeSprites_.empty() || showings_ != 1) return;
  for (eng::Sprite* s : routeSprites_) {
    s->stopAllActions();
    s->setVisible(false);
  }
}

void HintOverlay::removeRoute() {
  for (eng::Sprite* s : routeSprites_) s->removeFromParent();
  routeSprites_.clear();
}

void HintOverlay::requestNextMove() {
  clearNextMove();
  nextMoveAsked_ = true;
  if (std::optional<solver::NextMove> next = nextMoveWorker_.start(board_.state().board())) showNextMove(*next);
}

void HintOverlay::prefetchNextMove() {
  if (!board_.node() || !board_.hasLevel()) return;
  // Every board made is a way back to the start for a later hint.
  nextMoveWorker_.boardMade(board_.state().board());
  if (!unlocked_) return;
  nextMoveWorker_.prefetch(board_.state().board());
}

void HintOverlay::poll(bool open) {
  if (!nextMoveWorker_.pending()) return;
  std::optional<solver::NextMove> next = nextMoveWorker_.poll();
  if (!next || !nextMoveAsked_) return;
  if (!open) {
    nextMoveAsked_ = false;
    return;
  }
  showNextMove(*next);
}

void HintOverlay::showNextMove(const solver::NextMove& next) {
  nextMoveAsked_ = false;
  eng::Layer* node = board_.node();
  if (!node || !board_.hasLevel()) return;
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
  const core::Move move = solver::playMoveOf(board_.state(), next.move);
  if (move.kind == core::Move::Kind::None) return;
  if (!next.shortest) eng::log("next move: on a known way of %d moves; no fewer was proven in time", next.movesLeft);
  clearNextMove();
  const BoardView& view = board_.view();
  const float scale = board_.scale();
  const bool turn = move.kind == core::Move::Kind::Turn;
  eng::Sprite* mark = MySprite::create(Img::HelpMarks, turn ? kTurnArrowRect : kNextArrowRect);
  mark->setName(turn ? "next_move_turn" : "next_move_arrow");
  mark->setScale(scale * kMarkScale);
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
      const eng::Vec2 nudge = way * (kNudgeUnits * scale / length);
      mark->runAction(eng::RepeatForever::create(
          eng::Sequence::create(eng::MoveBy::create(kPulseSeconds, nudge), eng::MoveBy::create(kPulseSeconds, nudge * -1.0f))));
    }
  }
  node->addChild(mark, kMarkZ);
  nextMoveMark_ = mark;
  nextMoveTile_ = move.tile;
  pulseNextMoveTile();
}

void HintOverlay::pulseNextMoveTile() {
  if (nextMoveTile_ < 0) return;
  const float scale = board_.scale();
  StoneBoxModel* tile = board_.view().tileAt(board_.state().cellOf(nextMoveTile_));
  if (!tile) return;
  tile->stopActionByTag(kPulseTag);
  tile->setScale(scale);
  eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::create(
      eng::ScaleTo::create(kPulseSeconds, scale * kPulseGrow), eng::ScaleTo::create(kPulseSeconds, scale)));
  pulse->setTag(kPulseTag);
  tile->runAction(pulse);
}

void HintOverlay::clearNextMove() {
  nextMoveAsked_ = false;
  if (nextMoveMark_) {
    nextMoveMark_->removeFromParent();
    nextMoveMark_ = nullptr;
  }
  if (nextMoveTile_ >= 0) {
    if (StoneBoxModel* tile = board_.view().tileAt(board_.state().cellOf(nextMoveTile_))) {
      tile->stopActionByTag(kPulseTag);
      tile->setScale(board_.scale());
    }
    nextMoveTile_ = -1;
  }
}

void HintOverlay::forget() {
  route_.clear();
  shapes_.clear();
  routeSprites_.clear();
  nextMoveWorker_.forget();
  nextMoveMark_ = nullptr;
  nextMoveTile_ = -1;
  nextMoveAsked_ = false;
}

void HintOverlay::reset() {
  showings_ = 0;
  unlocked_ = false;
  forget();
}
