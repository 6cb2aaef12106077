#include "board_symmetry.h"

#include <algorithm>

#include "core/record_text.h"
#include "core/tile_rules.h"

namespace levels {
namespace {

// Sides under a symmetry: a quarter turn clockwise takes left to up, up to
// right and so on; the mirror swaps left and right.
int sideAfter(int side, int symmetry) {
  if (symmetry >= 4 && side % 2 == 0) side = 2 - side;
  return (side + symmetry % 4) % 4;
}

struct SidePair {
  int a, b;
};

// Corners by the sides they join, conveyors by the side they feed.
constexpr SidePair kCorners[] = {{0, 1}, {0, 3}, {1, 2}, {2, 3}};  // types 8..11
constexpr int kConveyorOut[] = {2, 0, 1, 3};                        // types 2..5

int cornerTypeOf(int a, int b) {
  for (int k = 0; k < 4; ++k)
    if ((kCorners[k].a == a && kCorners[k].b == b) || (kCorners[k].a == b && kCorners[k].b == a)) return 8 + k;
  return -1;
}

int typeAfter(int type, int symmetry) {
  if (type >= 2 && type <= 5) {
    const int out = sideAfter(kConveyorOut[type - 2], symmetry);
    for (int k = 0; k < 4; ++k)
      if (kConveyorOut[k] == out) return 2 + k;
  }
  if (type == 6 || type == 7 || core::isTurnableType(type)) {
    const bool horizontal = type == 6 || type == core::kTypeTurnH;
    const bool turnsAcross = symmetry % 2 == 1;
    const bool nowHorizontal = horizontal != turnsAcross;
    if (type == 6 || type == 7) return nowHorizontal ? 6 : 7;
    return nowHorizontal ? core::kTypeTurnH : core::kTypeTurnV;
  }
  if (type >= 8 && type <= 11) {
    const SidePair p = kCorners[type - 8];
    return cornerTypeOf(sideAfter(p.a, symmetry), sideAfter(p.b, symmetry));
  }
  if (type == 12 || type == 13) {
    // A double corner is known by either of its corners.
    const int corner = type == 12 ? 8 : 9;
    const int turned = typeAfter(corner, symmetry);
    return (turned == 8 || turned == 11) ? 12 : 13;
  }
  return type;
}

int codeAfter(int code, int symmetry) {
  if (code >= core::kCodeStartFirst) {
    // Starts and finishes name their opening by the even codes only.
    const int first = code < 72 ? core::kCodeStartFirst : 72;
    const int offset = code - first;
    if (offset % 2 != 0 || offset / 2 > 3) return code;
    return first + 2 * sideAfter(offset / 2, symmetry);
  }
  return core::codeOf(typeAfter(core::typeOfCode(code), symmetry), core::fixedOfCode(code));
}

}  // namespace

std::vector<int> transformCells(int n, const std::vector<int>& cells, int symmetry) {
  if (n <= 0 || static_cast<int>(cells.size()) != n * n) return cells;
  std::vector<int> out(cells.size());
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      int rr = r, cc = symmetry >= 4 ? n - 1 - c : c;
      for (int t = 0; t < symmetry % 4; ++t) {
        const int turnedRow = cc, turnedCol = n - 1 - rr;
        rr = turnedRow;
        cc = turnedCol;
      }
      out[rr * n + cc] = codeAfter(cells[r * n + c], symmetry);
    }
  }
  return out;
}

std::string symmetricIdentity(const core::LevelRecord& record) {
  std::string best;
  for (int s = 0; s < 8; ++s) {
    std::string id = std::to_string(record.size) + ";" + core::joinInts(transformCells(record.size, record.cells, s));
    if (best.empty() || id < best) best = id;
  }
  return best;
}

}  // namespace levels
