/*
 * Keeps one sprite per tile in step with a PlayState it points to but does not own. Sprites are
 * stored by tile id, so a tile keeps its sprite wherever it moves; looking one up by cell goes
 * through the state. That is why show must come after the state has changed.
 */
#include "play/board_view.h"

#include "eng/scene/node.h"
#include "eng/time/actions.h"
#include "play/stone_box_model.h"

void BoardView::build(eng::Node* parent, const core::PlayState& state, Style style) {
  sprites_.clear();
  state_ = &state;
  style_ = std::move(style);
  if (!parent) return;
  sprites_.resize(state.cellCount(), nullptr);
  for (int cell = 0; cell < state.cellCount(); ++cell) {
    const core::Tile& t = state.tileAt(cell);
    // An id outside the range has no place in the table, so that tile gets no sprite and lookups
    // return null.
    if (t.id < 0 || t.id >= static_cast<int>(sprites_.size())) continue;
    auto* sprite = StoneBoxModel::create(t);
    sprite->setScale(style_.tileScale);
    sprite->setPosition(cellPosition(cell));
    parent->addChild(sprite, style_.z);
    sprites_[t.id] = sprite;
  }
}

void BoardView::clear() {
  for (StoneBoxModel* s : sprites_)
    if (s) s->removeFromParent();
  forget();
}

void BoardView::forget() {
  sprites_.clear();
  state_ = nullptr;
}

StoneBoxModel* BoardView::sprite(int tileId) const {
  return tileId >= 0 && tileId < static_cast<int>(sprites_.size()) ? sprites_[tileId] : nullptr;
}

StoneBoxModel* BoardView::tileAt(int cell) const {
  if (!state_ || !state_->isCell(cell)) return nullptr;
  return sprite(state_->tileAt(cell).id);
}

eng::Vec2 BoardView::cellPosition(int cell) const {
  if (style_.place) return style_.place(cell);
  if (!state_ || state_->size() <= 0) return {0, 0};
  const core::BoardGeometry g = state_->geometry();
  const core::PointF p = g.convertIdxToPos(g.cellOf(cell));
  return {p.x, p.y};
}

void BoardView::placeAt(StoneBoxModel* tile, int cell) const {
  if (!tile) return;
  if (style_.slideSeconds <= 0) {
    tile->setPosition(cellPosition(cell));
    return;
  }
  // An earlier glide still running would pull the tile towards its old target.
  tile->stopAllActions();
  tile->runAction(eng::MoveTo::create(style_.slideSeconds, cellPosition(cell)));
}

void BoardView::followDrag(const DragState& drag) {
  if (!state_ || !drag.holding()) return;
  if (StoneBoxModel* held = sprite(drag.tile)) {
    const core::PointF at = drag.tileAt;
    held->setPosition(at.x, at.y);
  }
}

void BoardView::show(const core::Move& move) {
  if (!state_) return;
  StoneBoxModel* tile = sprite(move.tile);
  switch (move.kind) {
    case core::Move::Kind::Slide:
      placeAt(tile, move.to);
      // The state has swapped the tiles by now. After a slide from 5 to 6, cell 5 holds the empty
      // tile, and its sprite is moved there.
      if (move.to != move.from) placeAt(tileAt(move.from), move.from);
      break;
    case core::Move::Kind::Refused: placeAt(tile, move.from); break;
    case core::Move::Kind::Turn: {
      const int cell = state_->cellOf(move.tile);
      if (tile && cell >= 0) tile->showTile(state_->tileAt(cell));
      break;
    }
    case core::Move::Kind::None: break;
  }
}
