/*
 * Maps cells to points on the board node and back. Cells carry the row in x and the column in y,
 * while points have y growing upwards, so rows are flipped in both directions. All lengths go
 * through scale(), which keeps a 5 x 5 board the same size as a 4 x 4 one.
 */
#include "core/board_geometry.h"

#include <algorithm>
#include <cmath>

#include "core/direction.h"

namespace core {
namespace {

// Truncation toward zero, kept inside int range so far-off points stay far
// off instead of overflowing the conversion.
int truncToInt(double v) {
  if (std::isnan(v)) return -1000000;
  if (v > 1e6) return 1000000;
  if (v < -1e6) return -1000000;
  return static_cast<int>(v);
}

}  // namespace

PointF BoardGeometry::convertIdxToPos(Vec2I cell) const {
  const float s = scale();
  // On a 4 x 4 board cell (0, 0) lies at (122, 857); on a 5 x 5 board at (97.6, 881.6).
  return {s * (cell.y * kCellPitch + 122.0f), s * ((n - cell.x) * kCellPitch - 123.0f)};
}

PointF BoardGeometry::sidePoint(int index, int side) const {
  const PointF p = convertIdxToPos(cellOf(index));
  const float h = halfCell();
  switch (side) {
    case kLeft: return {p.x - h, p.y};
    case kUp: return {p.x, p.y + h};
    case kRight: return {p.x + h, p.y};
    case kDown: return {p.x, p.y - h};
    default: return {-1000, -1000};
  }
}

PointF BoardGeometry::cornerCentre(int index, int sideA, int sideB) const {
  const PointF p = convertIdxToPos(cellOf(index));
  const float c = scale() * 122;
  // Sorting the sides makes their order irrelevant, so four tests cover the four corners.
  const int lo = std::min(sideA, sideB), hi = std::max(sideA, sideB);
  if (lo == kRight && hi == kDown) return {p.x + c, p.y - c};
  if (lo == kLeft && hi == kDown) return {p.x - c, p.y - c};
  if (lo == kUp && hi == kRight) return {p.x + c, p.y + c};
  if (lo == kLeft && hi == kUp) return {p.x - c, p.y + c};
  return {0, 0};
}

Vec2I BoardGeometry::point2Idx(PointF p) const {
  const double pitch = static_cast<double>(scale()) * kCellPitch;
  // With n = 4, the point (300, 900) gives row 4 - 3 - 1 = 0 and column 1.
  int row = n - truncToInt(p.y / pitch) - 1;
  int col = truncToInt(p.x / pitch);
  return {row, col};
}

Vec2I BoardGeometry::getIdxCheckByDirect(int index, int dir) const {
  // The check on n also guards the division below.
  if (!isDirection(dir) || n <= 0) return kNoCell;
  int row = index / n;
  int col = index % n;
  return {row + rowStep(dir), col + colStep(dir)};
}

PointF convertIdxToPos(int n, Vec2I cell) { return BoardGeometry{n}.convertIdxToPos(cell); }
Vec2I point2Idx(int n, PointF p) { return BoardGeometry{n}.point2Idx(p); }
bool isInMatrix(int n, int row, int col) { return BoardGeometry{n}.isInMatrix(row, col); }
Vec2I getIdxCheckByDirect(int n, int index, int dir) { return BoardGeometry{n}.getIdxCheckByDirect(index, dir); }

}  // namespace core
