/*
 * Tests the check of a stored hint against its board. One good record must pass, and copies of it,
 * each damaged in one way, must be refused with a reason.
 */
#include "hint_check.h"

#include <gtest/gtest.h>

#include "core/level_record.h"

namespace levels {
namespace {

// Solved: start (1,0) right, double corner (1,1) twice through (0,1), (0,2),
// (1,2), finish (2,1) from the top. Scrambled: the three movable corners
// moved about; the fixed double corner stays.
core::LevelRecord goodRecord() {
  // After an empty first field come the size, the cells, the route cells, shapes and route codes.
  // A cell index is row times 4 plus column, so (2,1) is 9.
  return *core::parseLevelRecord(
      ";4;0,18,0,22,68,25,0,16,0,74,3,3,3,3,3,3;4,5,1,2,6,5,9;2,6,8,9,6,8,1;68,25,22,18,16,25,74");
}

TEST(HintCheck, AcceptsARealRoute) {
  std::string why;
  EXPECT_TRUE(checkHint(goodRecord(), why)) << why;
}

// Cell 5 stands at route positions 1 and 5, both with code 25, so changing only position 5 to 24
// gives one cell two codes.
TEST(HintCheck, CatchesBrokenHints) {
  struct Case {
    const char* name;
    void (*spoil)(core::LevelRecord&);
  };
  const Case kCases[] = {
      {"shape changed", [](core::LevelRecord& r) { r.shapes[2] = 7; }},
      {"route cells out of order", [](core::LevelRecord& r) { std::swap(r.route[2], r.route[3]); }},
      {"finish facing away", [](core::LevelRecord& r) { r.routeCodes.back() = 78; }},
      {"route code of a corner wrong", [](core::LevelRecord& r) { r.routeCodes[3] = 20; }},
      {"one cell with two codes", [](core::LevelRecord& r) { r.routeCodes[5] = 24; }},
      {"cell off the board", [](core::LevelRecord& r) { r.route[2] = 16; }},
      {"fields of different length", [](core::LevelRecord& r) { r.shapes.pop_back(); }},
      {"fixed tile not on the board", [](core::LevelRecord& r) { r.cells[5] = 0; }},
      {"movable tile missing", [](core::LevelRecord& r) { r.cells[1] = 0; }},
      {"too short", [](core::LevelRecord& r) {
         r.route = {0, 1, 2};
         r.shapes = {2, 5, 0};
         r.routeCodes = {68, 12, 72};
       }},
  };
  for (const Case& c : kCases) {
    core::LevelRecord r = goodRecord();
    c.spoil(r);
    std::string why;
    EXPECT_FALSE(checkHint(r, why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

}  // namespace
}  // namespace levels
