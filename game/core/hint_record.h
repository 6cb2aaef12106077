#pragma once
// Recording a level's hint from its solved layout, as the board editor does:
// the route cells from start to finish, one shape per cell for the hint
// pictures, and the codes the route cells hold when solved.
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/plain_geometry.h"

namespace core {

// Shape code of a middle cell from its exit side w and entry side p.
int getTypeHint(int w, int p);
// The picture of a shape inside the hint sheet (245 x 245), the same for
// the play screen and the editor's test play; a shape outside 0..9 gets the
// sheet's first.
RectF hintPictureRect(int shape);

struct HintRecord {
  std::vector<int> routeCells;  // start first, finish last
  std::vector<int> shapes;      // start side, one shape per middle cell, finish side
  std::vector<int> routeCodes;  // codes of routeCells, in route order
  // "cells;shapes;codes", the text that becomes fields 3 to 5 of the record.
  std::string text() const;
};

// Start: the last cell with a code 64..70; finish: the last with 72..78. The
// walk accepts the finish from any side. nullopt when there is no route.
std::optional<HintRecord> recordHint(const Board& board);
// The shapes of a route walked on a board (start side first, finish side last).
std::vector<int> routeShapes(const Board& board, const std::vector<int>& routeCells);

}  // namespace core
