#pragma once
// The tile type table: which sides each tile type opens, how the ball passes
// through it, how a tap turns it, and where its picture and star sit. Every
// query here is a pure function of the type, so the play screen, the editor
// and the level tools all agree on the rules.
#include "core/plain_geometry.h"

namespace core {

inline constexpr int kTileSize = 245;
inline constexpr int kTypeEmpty = 0;
inline constexpr int kTypeBlock = 1;
inline constexpr int kTypeTurnH = 30;  // turnable straight, left <-> right
inline constexpr int kTypeTurnV = 31;  // turnable straight, top <-> bottom
inline constexpr int kTypeStartFirst = 32;
inline constexpr int kTypeFinishFirst = 36;
inline constexpr int kCodeStartFirst = 64;

// Ball entering the tile while moving in direction dir: is that allowed?
bool checkIn(int type, int dir);
// Side the ball leaves by after entering while moving in dir; -1 when none.
// A start tile answers its opening whatever dir is.
int getPosOut(int type, int dir);
// Side the ball came in by, given it leaves by side; -1 when none.
// A finish tile answers its opening whatever side is.
int getPosIn(int type, int side);
int getStartPos(int type);   // opening of a start tile, else -1
int getFinishPos(int type);  // opening of a finish tile, else -1
// A quarter turn: the new type, or the same type for tiles that do not turn.
int changeDirection(int type);
// The tile's picture inside the tile atlas (245 x 245).
RectF getRectImg(int type, int fixed);
// Where a star sits inside the tile, in the tile's own coordinates.
PointF getPosStar(int type);

constexpr bool isStartType(int type) { return type >= 32 && type <= 35; }
constexpr bool isFinishType(int type) { return type >= 36 && type <= 39; }
constexpr bool isTurnableType(int type) { return type == kTypeTurnH || type == kTypeTurnV; }

// Cell codes: type * 2 + fixed below 64; start and finish are always fixed.
constexpr int typeOfCode(int code) { return code / 2; }
constexpr int fixedOfCode(int code) { return code < 64 ? code % 2 : 1; }
constexpr int codeOf(int type, int fixed) { return type < 32 ? type * 2 + fixed : type * 2; }
// The player may drag this tile: a movable, non-empty tile below the start codes.
constexpr bool isPickableCode(int code) { return code > 0 && code < 64 && code % 2 == 0; }
// A tap turns a movable turnable straight, so codes 60 (left-right) and 62
// (top-bottom) are one tile facing two ways: the code after a tap, and any
// code that no tap turns as it is.
constexpr int turnedStraightCode(int code) {
  constexpr int across = codeOf(kTypeTurnH, 0), upDown = codeOf(kTypeTurnV, 0);
  return code == across ? upDown : code == upDown ? across : code;
}

// One tile as a plain value; the drawn tile of the play screen wraps this.
struct StoneBox {
  int type = 0;
  int fixed = 0;
  bool hasStar = false;

  static StoneBox fromCode(int code, bool star = false) {
    return {typeOfCode(code), fixedOfCode(code), star};
  }
  int code() const { return codeOf(type, fixed); }
  bool checkIn(int dir) const { return core::checkIn(type, dir); }
  int getPosOut(int dir) const { return core::getPosOut(type, dir); }
  int getPosIn(int side) const { return core::getPosIn(type, side); }
  int getStartPos() const { return core::getStartPos(type); }
  int getFinishPos() const { return core::getFinishPos(type); }
  // Turns the tile; true when its type (and so its picture) changed.
  bool changeDirection() {
    int turned = core::changeDirection(type);
    if (turned == type) return false;
    type = turned;
    return true;
  }
  RectF getRectImg() const { return core::getRectImg(type, fixed); }
  PointF getPosStar() const { return core::getPosStar(type); }
};

}  // namespace core
