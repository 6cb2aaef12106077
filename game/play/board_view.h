#pragma once
// The drawn board: one tile sprite per tile of a PlayState (empty tiles too,
// drawn as nothing), made from the state and moved only to follow it. The
// screens change the state and then tell the view what happened.
#include <functional>
#include <vector>

#include "core/play_state.h"
#include "eng/base/geometry.h"
#include "play/board_drag.h"

namespace eng {
class Node;
}  // namespace eng
class StoneBoxModel;

class BoardView {
 public:
  struct Style {
    float tileScale = 1.0f;
    int z = 0;
    // 0: a slid tile jumps to its cell; otherwise it glides there this long.
    float slideSeconds = 0;
    // Where a cell's centre is in the parent; empty: the board geometry.
    std::function<eng::Vec2(int cell)> place;
  };

  // Adds one sprite per tile of state to parent, in cell order, with the
  // stars the tiles carry. The sprites of an earlier build must be gone
  // (clear or forget first). The state must outlive the view's use of it.
  void build(eng::Node* parent, const core::PlayState& state, Style style);
  // Takes the sprites off their parent and forgets them.
  void clear();
  // Forgets the sprites without touching them (their parent dropped them).
  void forget();

  bool empty() const { return sprites_.empty(); }
  // The sprite of the tile that stands in cell; nullptr off the board.
  StoneBoxModel* tileAt(int cell) const;
  eng::Vec2 cellPosition(int cell) const;

  // Puts the held tile where the drag has it.
  void followDrag(const DragState& drag);
  // Shows a move the state has just applied (or refused): a slid tile goes
  // to its new cell and the empty tile to the old one, a refused tile back
  // to its cell, a turned tile takes its new picture.
  void show(const core::Move& move);

 private:
  StoneBoxModel* sprite(int tileId) const;
  void placeAt(StoneBoxModel* tile, int cell) const;

  const core::PlayState* state_ = nullptr;
  Style style_;
  std::vector<StoneBoxModel*> sprites_;  // by tile id
};
