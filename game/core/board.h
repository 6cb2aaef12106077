#pragma once
// The board as a plain value: N and the code matrix, with the start and the
// finish found the way a level is built. The board state makes one from its
// tiles when asked; the solver and the level tools work on it directly.
#include <vector>

#include "core/board_geometry.h"

namespace core {

struct Board {
  int n = 0;
  std::vector<int> codes;
  int startIndex = -1;
  int finishIndex = -1;
  int startSide = -1;
  int finishSide = -1;

  // Codes 64..70 mark the start and codes from 71 up the finish (the last
  // one in cell order wins); only the even codes give a side.
  static Board fromCodes(int n, std::vector<int> codes);
  // Re-reads start and finish after the codes were changed wholesale.
  void markEnds();

  BoardGeometry geometry() const { return BoardGeometry{n}; }
  int cellCount() const { return n * n; }
  bool isCell(int index) const { return index >= 0 && index < cellCount() && index < static_cast<int>(codes.size()); }
  bool operator==(const Board&) const = default;
};

}  // namespace core
