#pragma once
// The board of the level in play as the play screen's parts share it: the
// board node they draw on, the state the moves change, the finger's drag of
// a tile, the tile sprites that follow them, and the tile scale of its size. The screen changes it; the ball
// run, the hints, the guide hand and the key ring read it.
#include "core/board_geometry.h"
#include "core/play_state.h"
#include "eng/base/geometry.h"
#include "play/board_drag.h"
#include "play/board_view.h"

namespace eng {
class Layer;
}  // namespace eng

class PlayBoard {
 public:
  // The node the tiles, the ball and the marks go on; nullptr while the
  // screen has no layer.
  eng::Layer* node() const { return node_; }
  void setNode(eng::Layer* node) { node_ = node; }

  const core::PlayState& state() const { return state_; }
  core::PlayState& state() { return state_; }
  const BoardDrag& drag() const { return drag_; }
  BoardDrag& drag() { return drag_; }
  const BoardView& view() const { return view_; }
  BoardView& view() { return view_; }
  // Cells per side of the level built, 0 when none is.
  int size() const { return size_; }
  float scale() const { return scale_; }
  // Half a cell's pitch at the board's scale.
  float halfCell() const { return scale_ * core::kCellPitch * 0.5f; }
  bool hasLevel() const { return size_ > 0 && state_.hasBoard() && !view_.empty(); }

  // A new level's board: its state with no stars yet, drawn on the node.
  void build(const core::Board& board, float scale);
  // The same board (no move made yet) with the tiles that carry stars.
  void placeStars(const std::vector<bool>& stars);
  // Forgets the level; the node's children go with the node or its clearing.
  void forget();
  // Back to the scale of no level, until the next one is built.
  void resetScale() { scale_ = 1.0f; }
  // The node went with the screen's layer.
  void forgetNode();

 private:
  void draw();

  eng::Layer* node_ = nullptr;
  core::PlayState state_;
  BoardDrag drag_;
  BoardView view_;
  int size_ = 0;
  float scale_ = 1.0f;
};
