/*
 * Turns a solved board into a hint: it finds the start and finish tiles by code, walks the route
 * on a copy of the board, then derives one shape per route cell and the code each holds. The
 * shapes come from handing the side left at one cell on to the next, so the route must stay in
 * walking order.
 */
#include "core/hint_record.h"

#include "core/record_text.h"
#include "core/route_walk.h"
#include "core/tile_rules.h"

namespace core {

RectF hintPictureRect(int shape) {
  constexpr PointF kOrigins[10] = {{741, 0},  {247, 0},   {494, 0}, {0, 0},     {988, 0},
                                   {988, 247}, {247, 247}, {0, 247}, {494, 247}, {741, 247}};
  if (shape < 0 || shape > 9) return {0, 0, 245, 245};
  return {kOrigins[shape].x, kOrigins[shape].y, 245, 245};
}

// The sum ignores which side is entry and which exit, so a route gives the same shape walked
// either way. Only 3 is ambiguous: up and right (1 + 2) gives 7, left and down (0 + 3) gives 9.
int getTypeHint(int w, int p) {
  const int sum = w + p;
  switch (sum) {
    case 1: return 6;
    case 2: return 5;
    case 3: return (w != 0 && p != 0) ? 7 : 9;
    case 4: return 4;
    case 5: return 8;
    default: return sum;
  }
}

std::string HintRecord::text() const {
  return joinInts(routeCells) + ";" + joinInts(shapes) + ";" + joinInts(routeCodes);
}

std::vector<int> routeShapes(const Board& board, const std::vector<int>& routeCells) {
  std::vector<int> shapes;
  if (routeCells.empty()) return shapes;
  auto boxAt = [&](int cell) { return StoneBox::fromCode(board.isCell(cell) ? board.codes[cell] : 0); };
  int w = boxAt(routeCells.front()).getStartPos();
  shapes.push_back(w);
  for (size_t i = 1; i + 1 < routeCells.size(); ++i) {
    const StoneBox box = boxAt(routeCells[i]);
    // w is replaced before getPosIn reads it, and carries over to the next cell; swapping these
    // two lines changes every later shape.
    w = box.getPosOut(w);
    const int p = box.getPosIn(w);
    shapes.push_back(getTypeHint(w, p));
  }
  if (routeCells.size() > 1) shapes.push_back(boxAt(routeCells.back()).getFinishPos());
  return shapes;
}

std::optional<HintRecord> recordHint(const Board& board) {
  int start = -1, finish = -1, startDir = -1;
  for (int i = 0; i < static_cast<int>(board.codes.size()); ++i) {
    const int c = board.codes[i];
    if (c >= 64 && c <= 70) {
      start = i;
      // Halving folds the codes onto directions 0 to 3: 64 gives 0 (left), 70 gives 6 / 2 = 3
      // (down).
      startDir = (c % 64) / 2;
    } else if (c >= 72 && c <= 78) {
      finish = i;
    }
  }
  if (start < 0 || startDir < 0) return std::nullopt;
  Board walked = board;
  walked.startIndex = start;
  walked.finishIndex = finish;
  const BoardGeometry g = board.geometry();
  const Vec2I first = g.getIdxCheckByDirect(start, startDir);
  if (!g.isInMatrix(first)) return std::nullopt;
  HintRecord hint;
  hint.routeCells.push_back(start);
  if (!checkMove(walked, g.indexOf(first), startDir, hint.routeCells, FinishRule::AnySide)) return std::nullopt;
  hint.routeCells.push_back(finish);
  hint.shapes = routeShapes(board, hint.routeCells);
  for (int cell : hint.routeCells) hint.routeCodes.push_back(board.codes[cell]);
  return hint;
}

}  // namespace core
