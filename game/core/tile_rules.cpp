/*
 * Works out how the ball crosses a tile from small tables keyed by type, without any changing
 * state. Sides and directions share the numbers 0 to 3, and a ball moving in dir enters by the
 * side opposite(dir). getPosOut looks that side up among the two-way pieces and then the
 * conveyors, getPosIn makes the same lookup backwards, and checkIn relies on getPosOut for
 * ordinary tiles.
 */
#include "core/tile_rules.h"

#include "core/direction.h"

namespace core {
namespace {

// The pairs of sides a two-way track piece joins; a piece with one pair has
// second = {-1, -1}.
struct Joins {
  int a1, b1, a2, b2;
};

// Types 12 and 13 hold two separate tracks: on type 12 a ball entering by side 0 leaves by 1 and
// cannot reach 2 or 3. When the result is false, j is left unset and must not be read.
bool twoWayJoins(int type, Joins& j) {
  switch (type) {
    case 6: case 30: j = {0, 2, -1, -1}; return true;
    case 7: case 31: j = {1, 3, -1, -1}; return true;
    case 8: j = {0, 1, -1, -1}; return true;
    case 9: j = {0, 3, -1, -1}; return true;
    case 10: j = {1, 2, -1, -1}; return true;
    case 11: j = {2, 3, -1, -1}; return true;
    case 12: j = {0, 1, 2, 3}; return true;
    case 13: j = {0, 3, 1, 2}; return true;
    default: return false;
  }
}

// The other side of the pair that holds `side`, or -1.
int otherSide(const Joins& j, int side) {
  if (side == j.a1) return j.b1;
  if (side == j.b1) return j.a1;
  if (j.a2 >= 0 && side == j.a2) return j.b2;
  if (j.b2 >= 0 && side == j.b2) return j.a2;
  return -1;
}

// One-way conveyors: the side they take the ball in by and the side it leaves by.
bool conveyor(int type, int& inSide, int& outSide) {
  switch (type) {
    case 2: inSide = 0; outSide = 2; return true;
    case 3: inSide = 2; outSide = 0; return true;
    case 4: inSide = 3; outSide = 1; return true;
    case 5: inSide = 1; outSide = 3; return true;
    default: return false;
  }
}

}  // namespace

bool checkIn(int type, int dir) {
  // A start has to be refused here, because getPosOut answers its opening for any dir and the last
  // test would take that as permission to enter.
  if (!isDirection(dir) || isStartType(type)) return false;
  // A finish is entered only through its opening and never left.
  if (isFinishType(type)) return opposite(dir) == type - kTypeFinishFirst;
  return getPosOut(type, dir) >= 0;
}

int getPosOut(int type, int dir) {
  // Tested before dir, so a walk can ask a start tile for its way out without having a direction
  // yet.
  if (isStartType(type)) return type - kTypeStartFirst;
  if (!isDirection(dir)) return -1;
  int entry = opposite(dir);
  Joins j;
  if (twoWayJoins(type, j)) return otherSide(j, entry);
  int in, out;
  // Conveyors work one way: type 2 sends a ball from side 0 to side 2, but one entering by side 2
  // gets -1.
  if (conveyor(type, in, out)) return entry == in ? out : -1;
  return -1;
}

int getPosIn(int type, int side) {
  if (isFinishType(type)) return type - kTypeFinishFirst;
  if (!isDirection(side)) return -1;
  Joins j;
  if (twoWayJoins(type, j)) return otherSide(j, side);
  int in, out;
  // The conveyor lookup reversed: a ball leaving type 5 by side 3 came in by side 1.
  if (conveyor(type, in, out)) return side == out ? in : -1;
  return -1;
}

int getStartPos(int type) { return isStartType(type) ? type - kTypeStartFirst : -1; }
int getFinishPos(int type) { return isFinishType(type) ? type - kTypeFinishFirst : -1; }

// A turn adds one to both joined sides, modulo 4. Bends go 8, 10, 11, 9 and back to 8, that is
// {0,1}, {1,2}, {2,3}, {3,0}; straights and double bends return after two turns. Types that come
// back unchanged tell StoneBox::changeDirection that nothing turned.
int changeDirection(int type) {
  switch (type) {
    case 6: return 7;
    case 7: return 6;
    case 8: return 10;
    case 10: return 11;
    case 11: return 9;
    case 9: return 8;
    case 12: return 13;
    case 13: return 12;
    case 30: return 31;
    case 31: return 30;
    default: return type;
  }
}

RectF getRectImg(int type, int fixed) {
  struct Origins {
    float mx, my, fx, fy;
  };
  // Atlas origins (movable, fixed); the odd offsets follow the atlas layout.
  static const Origins kTable[40] = {
      {0, 0, 0, 0},          {0, 0, 0, 247},        {494, 742, 1482, 742}, {0, 742, 988, 742},
      {247, 742, 1235, 742}, {741, 742, 1729, 742}, {247, 0, 247, 247},    {494, 0, 494, 248},
      {988, 0, 988, 248},    {1482, 0, 1482, 248},  {741, 0, 741, 247},    {1235, 0, 1235, 247},
      {1729, 0, 1729, 247},  {1976, 0, 1976, 247},  {0, 0, 0, 0},          {0, 0, 0, 0},
      {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},
      {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},
      {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},          {0, 0, 0, 0},
      {0, 0, 0, 0},          {0, 0, 0, 0},          {1976, 494, 1976, 494}, {1976, 741, 1976, 741},
      {494, 494, 494, 494},  {741, 494, 741, 494},  {0, 494, 0, 494},      {248, 494, 248, 494},
      {1482, 494, 1482, 494}, {1731, 494, 1731, 494}, {988, 494, 988, 494},  {1235, 494, 1235, 494},
  };
  const float size = kTileSize;
  // Keeps the index inside the 40 entries. Types 14 to 29 have zero entries and so give the same
  // rectangle at the origin.
  if (type <= 0 || type >= 40) return {0, 0, size, size};
  const Origins& o = kTable[type];
  return fixed ? RectF{o.fx, o.fy, size, size} : RectF{o.mx, o.my, size, size};
}

// The star of a bend lies 32.5 off the centre (122.5) on both axes, towards the corner its track
// curves round: side 0 pulls x to 90, side 2 to 155, side 1 pulls y to 155, side 3 to 90.
PointF getPosStar(int type) {
  switch (type) {
    case 8: return {90, 155};
    case 9: return {90, 90};
    case 10: return {155, 155};
    case 11: return {155, 90};
    default: return {kTileSize * 0.5f, kTileSize * 0.5f};
  }
}

}  // namespace core
