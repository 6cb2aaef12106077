#pragma once
// How hard each level should be, and what kind of board it gets. The target
// number of minimal moves rises with the page; inside a page it cycles over
// three neighbouring values so every page has a spread around its median.
namespace levels {

// Pages up to this one are committed content; later ones are generated on
// demand and follow the rising curve below.
inline constexpr int kLastCommittedPage = 60;

struct DifficultyBand {
  int lo = 1;      // fewest minimal moves accepted
  int hi = 1;      // most minimal moves accepted
  int target = 1;  // preferred value
  // Most first moves that may begin a shortest solution; 0: not asked.
  int maxOpenings = 0;
  // Fewest first moves that must lead away from every shortest solution.
  int minTraps = 0;
};

DifficultyBand difficultyBand(int page, int id);
// Board size of a level: 4 x 4 on the first pages, then more and more 5 x 5.
int boardSizeFor(int page, int id);

// What a level of a generated page must show besides its band, so every
// page has each kind of puzzle in it.
struct LevelRole {
  bool doubleCornerTwice = false;  // the route passes one double corner twice
  bool needsTurn = false;          // the shortest solution turns a turnable straight
  int decoyType = -1;              // a decoy of this tile type lies off the route
};
LevelRole levelRole(int page, int id);

}  // namespace levels
