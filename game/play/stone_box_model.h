#pragma once
// One tile of the board as drawn: the tile's picture from the atlas, and the
// star it may carry with the star's resting animation. The tile itself (its
// code, where it stands) lives in the board state; type and fixed here only
// say which picture is shown.
#include <string>

#include "eng/render/sprite.h"

namespace eng {
class SkeletonAnimation;
struct TrackEntry;
}  // namespace eng

class StoneBoxModel : public eng::Sprite {
 public:
  static StoneBoxModel* create(int type, int fixed, bool hasStar);
  const char* kind() const override { return "StoneBoxModel"; }

  void initBox();
  static eng::Rect getRectImg(int type, int fixed);
  static eng::Vec2 getPosStar(int type);
  // The moving belt of the one-way conveyors.
  void addSpriteFrame();
  void createStarAnimation(const std::string& name);
  void finishAniStar(eng::TrackEntry* entry);
  void reMoveAni();
  // A quarter turn; tiles that do not turn keep their type and picture.
  void changeDirection(int type);
  // The editor's retyping onto its own copy of the atlas.
  void changeTypeBox(int type, int fixed);

  int type = 0;
  int fixed = 0;
  bool hasStar = false;
  bool starCollected = false;
  bool starGone = false;
  eng::Sprite* starSprite = nullptr;                // a child while present
  eng::SkeletonAnimation* starSkeleton = nullptr;  // a child of starSprite

 public:
  StoneBoxModel() = default;

 private:
  void dropSkeleton();
};
