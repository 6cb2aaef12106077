#include "core/play_state.h"

#include <algorithm>
#include <utility>

namespace core {

Move Move::reversed() const {
  switch (kind) {
    // A slide of tile 5 from cell 3 to 7 becomes 7 to 3 with the same id, which apply accepts only
    // while tile 5 stands in 7.
    case Kind::Slide: return slide(tile, to, from);
    case Kind::Turn: return *this;
    default: return {};
  }
}

PlayState PlayState::fromBoard(const Board& board, const std::vector<bool>& stars) {
  PlayState s;
  s.n_ = board.n;
  const int cells = std::min(board.cellCount(), static_cast<int>(board.codes.size()));
  for (int i = 0; i < cells; ++i) {
    const bool star = i < static_cast<int>(stars.size()) && stars[i];
    s.tiles_.push_back({i, board.codes[i], star});
  }
  return s;
}

std::vector<int> PlayState::codes() const {
  std::vector<int> codes;
  codes.reserve(tiles_.size());
  for (const Tile& t : tiles_) codes.push_back(t.code);
  return codes;
}

int PlayState::cellOf(int id) const {
  for (int i = 0; i < cellCount(); ++i)
    if (tiles_[i].id == id) return i;
  return -1;
}

void PlayState::setTile(int cell, int code) {
  if (isCell(cell)) tiles_[cell].code = code;
}

bool PlayState::apply(const Move& m) {
  if (!isCell(m.from) || tiles_[m.from].id != m.tile) return false;
  // The rules work on codes: they are asked on a board made for the move,
  // and what they change is carried over to the tiles.
  Board b = board();
  if (m.kind == Move::Kind::Turn) {
    if (!tapTile(b, m.from)) return false;
    tiles_[m.from].code = b.codes[m.from];
    return true;
  }
  if (m.kind != Move::Kind::Slide || !isCell(m.to)) return false;
  // A tile goes only where one slide takes it; an empty tile may trade
  // places with another empty one, which changes nothing that is played.
  if (m.to != m.from && !tiles_[m.from].empty()) {
    const std::vector<int> reach = slideTargets(b, m.from);
    if (std::find(reach.begin(), reach.end(), m.to) == reach.end()) return false;
  }
  int index = m.from;
  const SwapOutcome outcome = swapBox(b, index, geometry().cellOf(m.to));
  if (outcome == SwapOutcome::Refused) return false;
  if (outcome == SwapOutcome::Moved) std::swap(tiles_[m.from], tiles_[m.to]);
  return true;
}

}  // namespace core
