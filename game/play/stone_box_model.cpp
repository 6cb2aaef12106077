/*
 * Builds the sprite of one tile: a picture cut from the atlas, a looping belt for types 2 to 5,
 * and a star with a skeleton animation. The star's animation is a cycle of actions on the box:
 * createStarAnimation() puts in a new skeleton after a short delay, its complete event calls
 * finishAniStar(), and that pauses it, rests and starts over. starSprite_ is tested before each
 * new skeleton, so clearing that pointer in takeStar() ends the cycle.
 */
#include "play/stone_box_model.h"

#include <utility>

#include "core/tile_rules.h"
#include "eng/anim/skeleton_animation.h"
#include "eng/base/random.h"
#include "eng/render/texture.h"
#include "eng/render/animation.h"
#include "eng/time/action.h"
#include "play/play_art.h"
#include "res/my_sprite.h"

namespace {
const Img kBeltFrames[] = {Img::Belt1, Img::Belt2, Img::Belt3, Img::Belt4, Img::Belt5};
constexpr int kStarZ = 10;
constexpr int kBeltZ = 3;
constexpr const char* kStarJson = "spine/star/star_2.json";
constexpr const char* kStarAtlas = "spine/star/star_2.atlas";
// Where the tile atlas holds its copy of the star's page: stars drawn from it
// share the tiles' texture, so a board of tiles and stars takes a few draw
// calls instead of three more per star.
const eng::Rect kStarPageInTiles(0, 992, 256, 156);
}  // namespace

StoneBoxModel* StoneBoxModel::create(const core::Tile& tile) {
  auto* box = new StoneBoxModel();
  box->init();
  box->autorelease();
  box->initBox(tile);
  return box;
}

eng::Rect StoneBoxModel::getRectImg(int type, int fixed) {
  core::RectF r = core::getRectImg(type, fixed);
  return eng::Rect(r.x, r.y, r.width, r.height);
}

eng::Vec2 StoneBoxModel::getPosStar(int type) {
  core::PointF p = core::getPosStar(type);
  return {p.x, p.y};
}

void StoneBoxModel::initBox(const core::Tile& tile) {
  const int type = tile.type();
  if (type == 0) {
    // The empty cell's picture is fully transparent: keep its size, draw nothing.
    setTexture(static_cast<eng::Texture*>(nullptr));
    setTextureRect(getRectImg(tile));
  } else {
    MySprite::setTextureWithRect(this, Img::Tiles, getRectImg(tile));
  }
  if (tile.star) {
    starSprite_ = play_art::blankSprite();
    starSprite_->setPosition(getPosStar(type));
    starSprite_->setScale(0.9f);
    addChild(starSprite_, kStarZ);
    createStarAnimation("animation");
  }
  if (type >= 2 && type <= 5) addSpriteFrame(type);
}

void StoneBoxModel::addSpriteFrame(int type) {
  static const float kRotation[4] = {0, -180, -90, 90};
  eng::Sprite* belt = play_art::blankSprite();
  belt->setPosition(getContentSize().width / 2, getContentSize().height / 2);
  // Types 2 to 5 map to indexes 0 to 3, so type 4 turns the belt by kRotation[2] = -90; the range
  // test in initBox() keeps the index in bounds.
  belt->setRotation(kRotation[type - 2]);
  addChild(belt, kBeltZ);
  eng::Animation* animation = eng::Animation::create();
  for (Img frame : kBeltFrames) {
    if (eng::SpriteFrame* f = MySprite::createSpriteFrame(frame, eng::Rect(0, 0, 245, 245))) {
      animation->addSpriteFrame(f);
    }
  }
  // Five frames at 1/24 s each make one round of the belt last about 0.21 s. A frame that could
  // not be made is left out, and with none at all no action is started.
  animation->setDelayPerUnit(1.0f / 24);
  if (animation->frameCount() > 0) belt->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

void StoneBoxModel::dropSkeleton() {
  if (!starSkeleton_) return;
  // The listener goes first, so nothing done to the skeleton below can call back into
  // finishAniStar() and queue another round.
  starSkeleton_->setCompleteListener(nullptr);
  starSkeleton_->clearTracks();
  starSkeleton_->stopAllActions();
  starSkeleton_->removeFromParent();
  starSkeleton_ = nullptr;
}

void StoneBoxModel::createStarAnimation(const std::string& name) {
  runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([this, name] {
    // The star can be taken during the 0.1 s delay, and then the skeleton would have no parent to
    // join.
    if (!starSprite_) return;
    dropSkeleton();
    starSkeleton_ = eng::SkeletonAnimation::createWithJsonFile(kStarJson, kStarAtlas, 1.0f);
    // An older tile atlas without the copy keeps the page's own picture.
    eng::Texture* tiles = MySprite::getTexttureCacle(Img::Tiles);
    // The copy ends at row 992 + 156 = 1148, so an atlas with fewer pixel rows cannot hold it.
    if (starSkeleton_->hasSkeleton() && tiles && tiles->getPixelsHigh() >= kStarPageInTiles.maxY())
      starSkeleton_->setPageTexture(0, tiles, kStarPageInTiles);
    eng::Size s = starSprite_->getContentSize();
    starSkeleton_->setPosition(s.width / 2, s.height / 2 - 40);
    starSkeleton_->setCompleteListener([this](eng::TrackEntry* e) { finishAniStar(e); });
    starSprite_->addChild(starSkeleton_);
    starSkeleton_->setAnimation(0, name, true);
  })));
}

void StoneBoxModel::finishAniStar(eng::TrackEntry*) {
  int rest = eng::randomInt(2, 4);
  runAction(eng::Sequence::create(eng::CallFunc::create([this] {
                                    if (starSkeleton_) starSkeleton_->pause();
                                  }),
                                  eng::DelayTime::create(static_cast<float>(rest)), eng::CallFunc::create([this] {
                                    if (starSprite_) createStarAnimation("animation");
                                  })));
}

eng::Sprite* StoneBoxModel::takeStar() {
  dropSkeleton();
  // With the pointer null, star actions still queued on the box find nothing to animate and do
  // nothing.
  return std::exchange(starSprite_, nullptr);
}

void StoneBoxModel::showTile(const core::Tile& tile) {
  const eng::Rect picture = getRectImg(tile);
  if (getTextureRect() == picture) return;
  MySprite::setTextureWithRect(this, Img::Tiles, picture);
}

void StoneBoxModel::showOnToolTiles(const core::Tile& tile) {
  MySprite::setTextureWithRect(this, Img::ToolTiles, getRectImg(tile));
}
