#pragma once
// One tile of the board as drawn: the tile's picture from the atlas, and the
// star it may carry with the star's resting animation. The tile itself (its
// code, its star, where it stands) lives in the board state; the sprite is
// made from a tile and shown again from one, and keeps nothing of it but
// the pictures it shows.
#include <string>

#include "core/play_state.h"
#include "eng/render/sprite.h"

namespace eng {
class SkeletonAnimation;
struct TrackEntry;
}  // namespace eng

class StoneBoxModel : public eng::Sprite {
 public:
  // The tile's picture from the game's atlas, with its star when it has one.
  static StoneBoxModel* create(const core::Tile& tile);
  const char* kind() const override { return "StoneBoxModel"; }

  static eng::Rect getRectImg(int type, int fixed);
  static eng::Rect getRectImg(const core::Tile& tile) { return getRectImg(tile.type(), tile.fixed() ? 1 : 0); }
  static eng::Vec2 getPosStar(int type);
  // Shows the tile's picture from the game's atlas if it is not shown yet
  // (a turned tile).
  void showTile(const core::Tile& tile);
  // The board editor's picture of a tile, from its own copy of the atlas.
  void showOnToolTiles(const core::Tile& tile);

  // The star drawn on the tile: a child until it is taken off for a flight;
  // nullptr when the tile had none.
  eng::Sprite* star() const { return starSprite_; }
  // Takes the star for its flight: its resting animation ends for good and
  // the tile shows no star any more. The star stays a child until the
  // caller moves it.
  eng::Sprite* takeStar();

  StoneBoxModel() = default;

 private:
  void initBox(const core::Tile& tile);
  // The moving belt of the one-way conveyors.
  void addSpriteFrame(int type);
  void createStarAnimation(const std::string& name);
  void finishAniStar(eng::TrackEntry* entry);
  void dropSkeleton();

  eng::Sprite* starSprite_ = nullptr;                // a child while present
  eng::SkeletonAnimation* starSkeleton_ = nullptr;  // a child of starSprite_
};
