// The ball's run on a solved board: the other tiles break away, the ball
// rolls the route in straight runs and quarter circles, collects the stars
// it passes and spirals into the finish.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/my_app.h"
#include "core/tile_rules.h"
#include "eng/anim/skeleton_animation.h"
#include "eng/particle/particle_system.h"
#include "eng/platform/store.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "play/model_move.h"
#include "play/move_sprite.h"
#include "play/play_art.h"
#include "play/play_screen.h"
#include "play/stone_box_model.h"
#include "res/my_sprite.h"
#include "res/sound.h"

using namespace play_art;

namespace {
constexpr float kSpiralRadiusFactor = 0.34567f;
constexpr float kDegToRad = 0.017453292f;
constexpr int kStarBoardZ = 9;
// Trails go just below the stars so that all trails, and all stars, draw in
// one batch each instead of alternating.
constexpr int kTrailBoardZ = 8;
constexpr const char* kBreakParticle = "particle/expl.xml";
constexpr const char* kStarParticle = "particle/fly_star.xml";

// The flight of a collected star: a curve to its place at the top while it
// shrinks, swells and settles at `endScale`.
eng::Action* starFlight(eng::Vec2 from, eng::Vec2 to, float endScale) {
  eng::BezierConfig curve{from, {from.x - 600, from.y - 300}, to};
  // The three scalings last 0.3 + 0.4 + 0.5 = 1.2 s, as long as the curve, so the star reaches its
  // final size just as it lands.
  return eng::Spawn::create(eng::BezierTo::create(1.2f, curve),
                            eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.6f), eng::ScaleTo::create(0.4f, 1.8f),
                                                  eng::ScaleTo::create(0.5f, endScale)));
}
}  // namespace

// The middle of one edge of the tile in `cell`, half a scaled cell pitch from its centre. Sides
// are 0 left, 1 top, 2 right, 3 bottom. A missing tile or another side gives (-1000, -1000).
eng::Vec2 PlayScreen::getPostionByType(int cell, int side) const {
  const StoneBoxModel* tile = view.tileAt(cell);
  if (!tile) return {-1000, -1000};
  const eng::Vec2 p = tile->getPosition();
  const float h = boardScale * core::kCellPitch * 0.5f;
  switch (side) {
    case 0: return {p.x - h, p.y};
    case 1: return {p.x, p.y + h};
    case 2: return {p.x + h, p.y};
    case 3: return {p.x, p.y - h};
    default: return {-1000, -1000};
  }
}

// The centre of a quarter circle is the tile corner between its two sides. Sorting the sides makes
// the direction of travel irrelevant: 0 to 3 and 3 to 0 both give the lower left corner. Opposite
// sides have no such corner and give (0, 0).
eng::Vec2 PlayScreen::getPosCenter(int cell, int entry, int exit) const {
  const StoneBoxModel* tile = view.tileAt(cell);
  if (!tile) return {0, 0};
  const eng::Vec2 p = tile->getPosition();
  const float c = boardScale * 122;
  const int lo = std::min(entry, exit), hi = std::max(entry, exit);
  if (lo == 2 && hi == 3) return {p.x + c, p.y - c};
  if (lo == 0 && hi == 3) return {p.x - c, p.y - c};
  if (lo == 1 && hi == 2) return {p.x + c, p.y + c};
  if (lo == 0 && hi == 1) return {p.x - c, p.y + c};
  return {0, 0};
}

// Start and end angle, in degrees, around the corner from getPosCenter. From left (0) to top (1)
// the corner is the upper left: 270 is straight below it, on the left edge, and 360 is to its
// right, on the top edge. The way back is 0 to -90, not 0 to 270, so that the sweep stays 90.
// Sides must be neighbours: an exit that is not the tested one is taken for the other neighbour.
core::Vec2I PlayScreen::convertCorner(int entry, int exit) {
  switch (entry) {
    case 0: return exit == 1 ? core::Vec2I(270, 360) : core::Vec2I(90, 0);
    case 1: return exit == 0 ? core::Vec2I(0, -90) : core::Vec2I(180, 270);
    case 2: return exit == 1 ? core::Vec2I(270, 180) : core::Vec2I(90, 180);
    case 3: return exit == 2 ? core::Vec2I(180, 90) : core::Vec2I(0, 90);
    default: return {-1, -1};
  }
}

void PlayScreen::runParticleEndBox() {
  if (!hasLevel() || !board) return;
  eng::Texture* brick = MySprite::getTexttureCacle(Img::BrickBurst);
  for (int i = 0; i < state.cellCount(); ++i) {
    // Tiles with a code of 0 or less have nothing to break, and the route's tiles must stay for
    // the ball to roll on.
    if (state.tileAt(i).code <= 0 || std::find(route.begin(), route.end(), i) != route.end()) continue;
    StoneBoxModel* tile = view.tileAt(i);
    // Hidden, not removed, because the view still holds a pointer to the sprite.
    tile->setVisible(false);
    eng::Rect cut(110, 112, 107, 103);
    // The type is tested before `fixed`, so a fixed tile of type 2 to 5 takes this piece of the
    // texture.
    if (tile->type >= 2 && tile->type <= 5) cut = eng::Rect(0, 0, 110, 107);
    else if (tile->fixed == 1) cut = eng::Rect(0, 115, 104, 115);
    eng::ParticleSystem* burst = brick ? eng::ParticleSystem::createWithTexture(kBreakParticle, brick, cut)
                                       : eng::ParticleSystem::create(kBreakParticle);
    if (!burst) continue;
    burst->setPosition(tile->getPosition());
    board->addChild(burst);
  }
  // The ball sets off at once, while the bursts are still playing.
  partListMove();
}

void PlayScreen::partListMove() {
  if (!hasLevel() || !ball || route.size() < 2 || !root()) return;
  // `d` carries the side by which the ball leaves a tile on to the next one.
  int d = core::getStartPos(state.tileAt(route[0]).type());
  std::vector<ModelMove*> segments;
  ModelMove* first = ModelMove::create();
  // The ball starts from wherever it stands now and runs to the start tile's exit edge.
  first->convertInfoMoveLine(ball->getPosition(), getPostionByType(route[0], d), 0.15f);
  segments.push_back(first);
  if (eng::Node* spin = ball->getChildByTag(kBallSpinTag)) {
    spin->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(0.5f, 180), eng::RotateTo::create(0.5f, 180))));
  }
  const float radius = boardScale * core::kCellPitch * 0.5f;
  // The finish is left out because the spiral covers it; a route of two cells has only the first
  // segment. One segment per cell keeps segment i on route[i], which cbAniCenter relies on.
  for (size_t i = 1; i + 1 < route.size(); ++i) {
    const int type = state.tileAt(route[i]).type();
    // Goes in with the side the last tile was left by and comes out as this tile's exit. The entry
    // side is then found from that exit, so these two calls must keep their order.
    d = core::getPosOut(type, d);
    const int in = core::getPosIn(type, d);
    ModelMove* m = ModelMove::create();
    // Opposite sides add up to an even number (0 + 2, 1 + 3) and neighbouring ones to an odd
    // number (0 + 3 = 3), so odd means a curve.
    if ((in + d) % 2 != 0) {
      core::Vec2I angles = convertCorner(in, d);
      eng::Vec2 c = getPosCenter(route[i], in, d);
      m->convertInfoMoveBezier(static_cast<float>(angles.x), static_cast<float>(angles.y), c.x, c.y, radius, 0.3f);
    } else {
      m->convertInfoMoveLine(getPostionByType(route[i], in), getPostionByType(route[i], d), 0.25f);
    }
    segments.push_back(m);
  }
  runner = MoveSprite::create(
      ball, segments, [this](int index) { cbAniCenter(index); },
      [this](MoveSprite*) {
        // The runner leaves its parent right after this callback, so the pointer is dropped first.
        runner = nullptr;
        moveLastBox();
      });
  root()->addChild(runner);
  runner->startAni();
  rollSoundId = static_cast<int>(play_art::playEffect(Snd::BallRoll, true));
}

// Collects the star of the route's cell `index`, if it has one. The runner calls this at the
// middle of each segment, and moveLastBox calls it for the finish.
void PlayScreen::cbAniCenter(int index) {
  if (index < 0 || index >= static_cast<int>(route.size()) || !board) return;
  StoneBoxModel* tile = view.tileAt(route[index]);
  if (!tile || !tile->hasStar || tile->starCollected || !tile->starSprite) return;
  // Marked at once, so a second call for this cell cannot count the star again.
  tile->starCollected = true;
  tile->reMoveAni();
  play_art::playEffect(Snd::Star);

  MyApp* app = MyApp::getInstance();
  const float T = app->safeTop, SX = app->bgScaleX, SY = app->bgScaleY;
  // Stars fill the left, middle and right place in the order they are collected, whatever their
  // cells; a count past 2 stays on the right place.
  const int k = std::min(starCount, 2);
  eng::Vec2 screenTarget = k == 0   ? eng::Vec2(540 - 118.4f * SX, 1920 - T - 80 * 0.8f * SY)
                           : k == 1 ? eng::Vec2(540, 1920 - T - 80 * 0.8f * SY)
                                    : eng::Vec2(540 + 118.4f * SX, 1920 - T - 82 * 0.8f * SY);
  eng::Vec2 target = board->convertToNodeSpace(screenTarget);

  eng::Sprite* star = tile->starSprite;
  // Must be worked out while the star still hangs on its tile, since its world position depends on
  // that parent.
  eng::Vec2 p = board->convertToNodeSpace(star->convertToWorldSpaceAR({0, 0}));
  // Leaving the tile may drop the last reference; this one holds the star until the board takes
  // it.
  eng::RefPtr<eng::Sprite> keep(star);
  star->removeFromParentAndCleanup(false);
  star->setRotation(0);
  star->setVisible(true);
  MySprite::setTextureWithRect(star, Img::PlaySheet, {358, 581, 92, 96});
  star->setPosition(p);
  board->addChild(star, kStarBoardZ);

  starCount = k + 1;
  char key[32];
  std::snprintf(key, sizeof key, "level_%d", level);
  eng::Store& store = eng::Store::instance();
  // The stored count only rises: a replay with one star leaves an earlier three as it is.
  if (store.getInt(key, 0) < starCount) store.setInt(key, starCount);

  // The middle star settles larger, at 0.9 * 1.2 = 1.08 times the board scale against 0.81 for the
  // outer two.
  const float F = boardScale * 0.9f * (k == 1 ? 1.2f : 0.9f);
  star->setScale(F);
  star->runAction(starFlight(p, target, F));
  tile->starGone = true;

  eng::Texture* glow = MySprite::getTexttureCacle(Img::WinSheet);
  eng::ParticleSystem* trail = glow ? eng::ParticleSystem::createWithTexture(kStarParticle, glow, {0, 120, 150, 159})
                                    : eng::ParticleSystem::create(kStarParticle);
  if (trail) {
    trail->setPosition(p);
    board->addChild(trail, kTrailBoardZ);
    trail->runAction(starFlight(p, target, F));
    // The trail flies the same curve as the star and is removed 0.01 s before that flight ends.
    trail->runAction(eng::Sequence::create(eng::DelayTime::create(1.19f), eng::RemoveSelf::create()));
  }
}

void PlayScreen::moveLastBox() {
  // Starts the spiral that onUpdate carries on; the radius must be set along with onLastBox, since
  // onUpdate takes a radius of 0 or less as the end.
  spiralStep = 0;
  onLastBox = true;
  halfCell = boardScale * core::kCellPitch * kSpiralRadiusFactor;
  if (rollSoundId > 0) stopSoundEff(static_cast<unsigned>(rollSoundId));
  rollSoundId = -1;
  play_art::playEffect(Snd::BallArrive);
  // The finish is the last cell of the route and has no middle to pass, so
  // its star goes with the ball as it enters.
  cbAniCenter(static_cast<int>(route.size()) - 1);
  // The board takes no moves any more; the one touch left skips the scene.
  closingSkippable = true;
  registerTouch();
}

void PlayScreen::onUpdate(float) {
  // The workers are polled before the early return below, so their answers arrive whether or not
  // the ball is in the finish.
  if (starWorker.pending()) {
    if (std::optional<std::vector<bool>> stars = starWorker.poll()) placeStars(*stars);
  }
  if (nextMoveWorker.pending()) {
    std::optional<solver::NextMove> next = nextMoveWorker.poll();
    // A prefetched answer is only taken in, to be known for a later press; it is shown when the
    // player has asked.
    if (next && nextMoveAsked) showNextMove(*next);
  }
  const int finishIndex = state.board().finishIndex;
  const int finishSide = state.board().finishSide;
  StoneBoxModel* finish = view.tileAt(finishIndex);
  if (!onLastBox || !ball || !finish) return;
  if (halfCell <= 0) {
    // Cleared first, so the ending runs once.
    onLastBox = false;
    runAniWithName(true, 0);
    creditWideBoard();
    ball->runAction(eng::Spawn::create(eng::FadeOut::create(1.5f), eng::ScaleBy::create(1.5f, 0)));
    return;
  }
  // The angle at which the ball comes in, by finish side: left 180, top 90, right 0, bottom 270.
  static const float kBase[4] = {180, 90, 0, 270};
  const float base = finishSide >= 0 && finishSide < 4 ? kBase[finishSide] : 0;
  spiralStep += 3;
  // Each update takes 3 off the radius and adds 6 degrees. A starting radius of 60 would be used
  // up after 20 updates and 120 degrees, and the update after that ends the run.
  halfCell = boardScale * core::kCellPitch * kSpiralRadiusFactor - static_cast<float>(spiralStep);
  const float angle = (base + 2.0f * static_cast<float>(spiralStep)) * kDegToRad;
  ball->setPosition(finish->getPosition() + eng::Vec2(std::cos(angle), std::sin(angle)) * halfCell);
}
