/*
 * Builds a board from its codes and finds both ends in one pass over the cells.
 */
#include "core/board.h"

namespace core {

Board Board::fromCodes(int n, std::vector<int> codes) {
  Board b;
  b.n = n;
  b.codes = std::move(codes);
  b.markEnds();
  return b;
}

void Board::markEnds() {
  startIndex = finishIndex = startSide = finishSide = -1;
  for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
    int c = codes[i];
    if (c >= 64 && c <= 70) {
      startIndex = i;
      // Code 66 gives side (66 - 64) / 2 = 1, up; an odd code such as 67 sets no side.
      if (c % 2 == 0) startSide = (c - 64) / 2;
    } else if (c >= 71) {
      finishIndex = i;
      if (c >= 72 && c <= 78 && c % 2 == 0) finishSide = (c - 72) / 2;
    }
  }
}

}  // namespace core
