#pragma once
// Cell numbering and the cell <-> position conversions of an N x N board, in
// the board node's own coordinates (origin bottom-left, y up). Row 0 is the
// top row; index = row * N + column. The cell pitch is 245, scaled by 0.8 on
// a 5 x 5 board so every board covers 980 x 980.
#include "core/plain_geometry.h"
#include "core/vec2i.h"

namespace core {

inline constexpr float kCellPitch = 245.0f;
// The side of the square every board covers.
inline constexpr float kBoardExtent = 980.0f;

constexpr float boardScaleFor(int n) { return n == 5 ? 0.8f : 1.0f; }

struct BoardGeometry {
  int n = 4;

  float scale() const { return boardScaleFor(n); }
  float halfCell() const { return scale() * kCellPitch * 0.5f; }
  // Centre of a cell.
  PointF convertIdxToPos(Vec2I cell) const;
  // The middle of a cell's side (0 left, 1 top, 2 right, 3 bottom), where
  // the ball passes from one tile to the next; (-1000, -1000) for no side.
  PointF sidePoint(int index, int side) const;
  // The centre of the quarter circle a corner's track rolls along between
  // two sides: towards the corner they share, 122 units (scaled) each way
  // from the cell's centre; (0, 0) when the sides make no corner.
  PointF cornerCentre(int index, int sideA, int sideB) const;
  // Cell under a point; may lie off the board, check with isInMatrix.
  Vec2I point2Idx(PointF p) const;
  bool isInMatrix(int row, int col) const { return row >= 0 && row < n && col >= 0 && col < n; }
  bool isInMatrix(Vec2I cell) const { return isInMatrix(cell.x, cell.y); }
  // Neighbour of a cell in a direction, unclamped; (-1, -1) for a bad direction.
  Vec2I getIdxCheckByDirect(int index, int dir) const;
  Vec2I cellOf(int index) const { return {index / n, index % n}; }
  int indexOf(Vec2I cell) const { return cell.x * n + cell.y; }
  int cellCount() const { return n * n; }
};

// The same conversions as free functions of the board size.
PointF convertIdxToPos(int n, Vec2I cell);
Vec2I point2Idx(int n, PointF p);
bool isInMatrix(int n, int row, int col);
Vec2I getIdxCheckByDirect(int n, int index, int dir);

}  // namespace core
