#pragma once
// How hard each level should be, and what kind of board it gets. The target
// number of minimal moves rises with the page; inside a page it cycles over
// three neighbouring values so every page has a spread around its median.
namespace levels {

struct DifficultyBand {
  int lo = 1;      // fewest minimal moves accepted
  int hi = 1;      // most minimal moves accepted
  int target = 1;  // preferred value
};

DifficultyBand difficultyBand(int page, int id);
// Board size of a level: 4 x 4 on the first pages, then more and more 5 x 5.
int boardSizeFor(int page, int id);

}  // namespace levels
