/*
 * Turns a level's board into the shared play state and draws the tiles from it, resetting the drag
 * whenever that state is replaced.
 */
#include "play/play_board.h"

#include "eng/scene/layer.h"

void PlayBoard::build(const core::Board& board, float scale) {
  size_ = board.n;
  scale_ = scale;
  state_ = core::PlayState::fromBoard(board);
  drag_.reset();
  draw();
}

void PlayBoard::placeStars(const std::vector<bool>& stars) {
  const core::Board b = state_.board();
  view_.clear();
  state_ = core::PlayState::fromBoard(b, stars);
  drag_.reset();
  draw();
}

void PlayBoard::draw() {
  BoardView::Style style;
  style.tileScale = scale_;
  view_.build(node_, state_, style);
}

// Size 0 makes hasLevel() false; the scale stays until resetScale() or the next build().
void PlayBoard::forget() {
  view_.forget();
  state_ = core::PlayState();
  drag_.reset();
  size_ = 0;
}

void PlayBoard::forgetNode() {
  forget();
  node_ = nullptr;
}
