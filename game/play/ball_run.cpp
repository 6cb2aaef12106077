/*
 * Runs the scene that follows a solved board. The order is placeBall, start, a call of update per
 * frame, then reset for the next level. start hides the tiles off the route and hands one path
 * segment per cell to a MoveSprite, whose callbacks lead back into collectStar and enterFinish.
 * enterFinish raises inFinish_, which makes update shrink the spiral until it ends. Sprites belong
 * to the scene tree and are held here as plain pointers, so reset or forget has to drop them when
 * the tree lets them go.
 */
#include "play/ball_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/my_app.h"
#include "core/tile_rules.h"
#include "eng/particle/particle_system.h"
#include "eng/platform/store.h"
#include "eng/scene/layer.h"
#include "eng/time/action.h"
#include "eng/time/actions.h"
#include "play/model_move.h"
#include "play/move_sprite.h"
#include "play/play_art.h"
#include "play/play_board.h"
#include "play/stone_box_model.h"
#include "res/layouts.h"
#include "res/my_sprite.h"
#include "res/sound.h"

using namespace play_art;

namespace {
// Start radius of the spiral in cell pitches, before the board's scale. enterFinish and update
// both work it out from this, so the two must agree.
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
  // The three scalings last 0.3 + 0.4 + 0.5 = 1.2 seconds, the length of the curve, so the star
  // reaches its end size as it lands. Change one time and the others must follow.
  eng::BezierConfig curve{from, {from.x - 600, from.y - 300}, to};
  return eng::Spawn::create(eng::BezierTo::create(1.2f, curve),
                            eng::Sequence::create(eng::ScaleTo::create(0.3f, 0.6f), eng::ScaleTo::create(0.4f, 1.8f),
                                                  eng::ScaleTo::create(0.5f, endScale)));
}
}  // namespace

// k indexes the slot table unchecked; collectStar keeps it at 2 or below. Slot y counts downwards
// from the title board's place, so it is subtracted.
eng::Vec2 BallRun::titleStarSlot(int k) {
  // The title board hangs from the safe top at its table's place, scaled by
  // its table's scale and the background's fit.
  MyApp* app = MyApp::getInstance();
  const layout::Part* title = layouts::findPart(layouts::kPlayScene, "title_board");
  const eng::Vec2 top = layout::placeOf(title->position, {app->safeTop, app->safeBottom, 0, 0}, {}, {});
  const eng::Vec2 slot = layouts::kTitleStarSlots[k];
  return {top.x + slot.x * title->scale * app->bgScaleX, top.y - slot.y * title->scale * app->bgScaleY};
}

// The ball is a blank parent with two children: the shell in front stays still while the tagged
// part behind it turns. The board's node must exist, and its scale is read once here.
void BallRun::placeBall() {
  eng::Layer* node = board_.node();
  const float scale = board_.scale();
  // Stays far off the board when the start index is no cell or has no sprite.
  eng::Vec2 ballStart(-1000, -1000);
  const core::PlayState& state = board_.state();
  if (const int start = state.board().startIndex; state.isCell(start) && board_.view().tileAt(start)) {
    const core::BoardGeometry g = state.geometry();
    const core::PointF p = g.convertIdxToPos(g.cellOf(start));
    ballStart = {p.x, p.y};
  }
  ball_ = blankSprite();
  ball_->setName("ball");
  // The parent draws nothing itself, so the fade at the end of update has to reach the children.
  ball_->setCascadeOpacityEnabled(true);
  ball_->setScale(scale);
  ball_->setPosition(ballStart);
  node->addChild(ball_, 2);
  eng::Vec2 mid(ball_->getContentSize().width / 2, ball_->getContentSize().height / 2);
  eng::Sprite* shell = MySprite::create(Img::BallShell);
  shell->setScale(0.9f);
  shell->setPosition(mid);
  ball_->addChild(shell, 1);
  eng::Sprite* spin = MySprite::create(Img::BallSpin);
  spin->setScale(0.9f);
  spin->setPosition(mid);
  spin->setTag(kBallSpinTag);
  ball_->addChild(spin);
}

// The arc's start and end angles, in degrees, of a corner entered by side
// `entry` and left by `exit`.
core::Vec2I BallRun::convertCorner(int entry, int exit) {
  // Sides count 0 left, 1 top, 2 right, 3 bottom, and angles are seen from the cell corner the arc
  // turns about. Entering left and leaving at the top turns about the top-left corner, from 270
  // (straight below it) to 360 (to its right). Writing 360 and not 0, or -90 and not 270, keeps
  // each sweep at a quarter turn. The exit must be a neighbour of the entry, as just one of the
  // two possible exits is tested.
  switch (entry) {
    case 0: return exit == 1 ? core::Vec2I(270, 360) : core::Vec2I(90, 0);
    case 1: return exit == 0 ? core::Vec2I(0, -90) : core::Vec2I(180, 270);
    case 2: return exit == 1 ? core::Vec2I(270, 180) : core::Vec2I(90, 180);
    case 3: return exit == 2 ? core::Vec2I(180, 90) : core::Vec2I(0, 90);
    default: return {-1, -1};
  }
}

// placeBall must have run, or the tiles break away and no ball rolls. The star count goes on from
// its last value; reset sets it to zero.
void BallRun::start(const std::vector<core::RouteStep>& route, int level, eng::Node* runnerParent) {
  if (!board_.hasLevel() || !board_.node()) return;
  route_ = route;
  level_ = level;
  collected_.clear();
  breakAway();
  roll(runnerParent);
}

void BallRun::breakAway() {
  const core::PlayState& state = board_.state();
  eng::Texture* brick = MySprite::getTexttureCacle(Img::BrickBurst);
  for (int i = 0; i < state.cellCount(); ++i) {
    const core::Tile& t = state.tileAt(i);
    // Compared by cell, so a cell the route crosses twice still stays.
    const bool onRoute = std::any_of(route_.begin(), route_.end(), [i](const core::RouteStep& s) { return s.cell == i; });
    if (t.code <= 0 || onRoute) continue;
    StoneBoxModel* tile = board_.view().tileAt(i);
    tile->setVisible(false);
    eng::Rect cut(110, 112, 107, 103);
    // Types 2 to 5 are tested first, so a fixed tile of those types takes this cut and not the one
    // for fixed tiles.
    if (t.type() >= 2 && t.type() <= 5) cut = eng::Rect(0, 0, 110, 107);
    else if (t.fixed()) cut = eng::Rect(0, 115, 104, 115);
    eng::ParticleSystem* burst = brick ? eng::ParticleSystem::createWithTexture(kBreakParticle, brick, cut)
                                       : eng::ParticleSystem::create(kBreakParticle);
    // The tile is hidden already; without a particle system it just vanishes.
    if (!burst) continue;
    burst->setPosition(tile->getPosition());
    board_.node()->addChild(burst);
  }
}

// Segment i belongs to route cell i, which lets the runner's index serve as a route index in
// collectStar. Segment 0 leaves the start cell, and the last cell has none: a route of 5 cells
// gives segments 0 to 3, and enterFinish handles cell 4.
void BallRun::roll(eng::Node* runnerParent) {
  if (!board_.hasLevel() || !ball_ || route_.size() < 2 || !runnerParent) return;
  // The walk that found the route gave each cell's way in and out; the
  // ball's path is drawn from them and the board's geometry.
  const core::BoardGeometry g = board_.state().geometry();
  const auto at = [](core::PointF p) { return eng::Vec2(p.x, p.y); };
  std::vector<ModelMove*> segments;
  ModelMove* first = ModelMove::create();
  first->convertInfoMoveLine(ball_->getPosition(), at(g.sidePoint(route_[0].cell, route_[0].out)), 0.15f);
  segments.push_back(first);
  if (eng::Node* spin = ball_->getChildByTag(kBallSpinTag)) {
    spin->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::RotateBy::create(0.5f, 180), eng::RotateTo::create(0.5f, 180))));
  }
  const float radius = g.halfCell();
  for (size_t i = 1; i + 1 < route_.size(); ++i) {
    const core::RouteStep& step = route_[i];
    ModelMove* m = ModelMove::create();
    // Opposite sides differ by two and neighbours by one or three, so an odd sum means a corner: 0
    // + 2 is straight, 3 + 0 turns.
    if ((step.in + step.out) % 2 != 0) {
      core::Vec2I angles = convertCorner(step.in, step.out);
      eng::Vec2 c = at(g.cornerCentre(step.cell, step.in, step.out));
      m->convertInfoMoveBezier(static_cast<float>(angles.x), static_cast<float>(angles.y), c.x, c.y, radius, 0.3f);
    } else {
      m->convertInfoMoveLine(at(g.sidePoint(step.cell, step.in)), at(g.sidePoint(step.cell, step.out)), 0.25f);
    }
    segments.push_back(m);
  }
  runner_ = MoveSprite::create(
      ball_, segments, [this](int index) { collectStar(index); },
      [this](MoveSprite*) {
        // Cleared before the finish begins, so the arrived hook sees no runner and a reset has
        // none to remove.
        runner_ = nullptr;
        enterFinish();
      });
  runnerParent->addChild(runner_);
  runner_->startAni();
  // Kept because enterFinish or reset has to stop the sound by this id.
  rollSoundId_ = static_cast<int>(play_art::playEffect(Snd::BallRoll, true));
}

void BallRun::collectStar(int index) {
  eng::Layer* board = board_.node();
  if (index < 0 || index >= static_cast<int>(route_.size()) || !board) return;
  // The board says which tile carries a star; a tile the route passes twice
  // gives its star once.
  const int cell = route_[index].cell;
  const core::Tile& carrier = board_.state().tileAt(cell);
  StoneBoxModel* tile = board_.view().tileAt(cell);
  if (!tile || !carrier.star || collected(carrier.id) || !tile->star()) return;
  collected_.push_back(carrier.id);
  eng::Sprite* star = tile->takeStar();
  play_art::playEffect(Snd::Star);

  // Three slots: a fourth star would fly to slot 2 again and leave the count at 3.
  const int k = std::min(starCount_, 2);
  eng::Vec2 target = board->convertToNodeSpace(titleStarSlot(k));

  // Read while the star still hangs on its tile, since its place on screen depends on that parent.
  eng::Vec2 p = board->convertToNodeSpace(star->convertToWorldSpaceAR({0, 0}));
  // Holds a reference while the star has no parent; the tile's may be the last one otherwise.
  eng::RefPtr<eng::Sprite> keep(star);
  star->removeFromParentAndCleanup(false);
  star->setRotation(0);
  star->setVisible(true);
  MySprite::setTextureWithRect(star, Img::PlaySheet, {358, 581, 92, 96});
  star->setPosition(p);
  board->addChild(star, kStarBoardZ);

  starCount_ = k + 1;
  char key[32];
  std::snprintf(key, sizeof key, "level_%d", level_);
  eng::Store& store = eng::Store::instance();
  // Written at each star and only upwards, so a poorer replay keeps the better result. Level 12 is
  // stored under "level_12".
  if (store.getInt(key, 0) < starCount_) store.setInt(key, starCount_);

  // The middle star rests larger: at board scale 1 it ends at 1.08, the outer two at 0.81.
  const float F = board_.scale() * 0.9f * (k == 1 ? 1.2f : 0.9f);
  star->setScale(F);
  star->runAction(starFlight(p, target, F));

  eng::Texture* glow = MySprite::getTexttureCacle(Img::WinSheet);
  eng::ParticleSystem* trail = glow ? eng::ParticleSystem::createWithTexture(kStarParticle, glow, {0, 120, 150, 159})
                                    : eng::ParticleSystem::create(kStarParticle);
  if (trail) {
    trail->setPosition(p);
    board->addChild(trail, kTrailBoardZ);
    trail->runAction(starFlight(p, target, F));
    // Gone just before the 1.2 second flight ends, so no trail is left on the resting star.
    trail->runAction(eng::Sequence::create(eng::DelayTime::create(1.19f), eng::RemoveSelf::create()));
  }
}

void BallRun::enterFinish() {
  spiralStep_ = 0;
  inFinish_ = true;
  // The last spiral left this at zero or below, and update would take the new one for finished.
  spiralRadius_ = board_.scale() * core::kCellPitch * kSpiralRadiusFactor;
  if (rollSoundId_ > 0) stopSoundEff(static_cast<unsigned>(rollSoundId_));
  rollSoundId_ = -1;
  play_art::playEffect(Snd::BallArrive);
  // The finish is the last cell of the route and has no middle to pass, so
  // its star goes with the ball as it enters.
  collectStar(static_cast<int>(route_.size()) - 1);
  // Called last, when the spiral state is set, so the hook may call skip.
  if (hooks_.arrived) hooks_.arrived();
}

void BallRun::update() {
  const core::Board b = board_.state().board();
  const int finishIndex = b.finishIndex;
  const int finishSide = b.finishSide;
  StoneBoxModel* finish = board_.view().tileAt(finishIndex);
  if (!inFinish_ || !ball_ || !finish) return;
  // Tested before moving, so the end comes one call after the radius runs out. From a radius of
  // 50, call 17 gives 50 - 51 = -1 and call 18 ends the spiral.
  if (spiralRadius_ <= 0) {
    // Lowered before the hook, so the end is reported once. The hook must not reset or forget the
    // run, as the ball is still used below.
    inFinish_ = false;
    if (hooks_.spiralled) hooks_.spiralled();
    ball_->runAction(eng::Spawn::create(eng::FadeOut::create(1.5f), eng::ScaleBy::create(1.5f, 0)));
    return;
  }
  // The angle of each side as seen from the finish's centre, so the spiral begins near the side
  // the finish opens to; other values start at 0.
  static const float kBase[4] = {180, 90, 0, 270};
  const float base = finishSide >= 0 && finishSide < 4 ? kBase[finishSide] : 0;
  // Each call takes 3 units off the radius and adds 6 degrees. The spiral counts calls, not
  // seconds.
  spiralStep_ += 3;
  spiralRadius_ = board_.scale() * core::kCellPitch * kSpiralRadiusFactor - static_cast<float>(spiralStep_);
  const float angle = (base + 2.0f * static_cast<float>(spiralStep_)) * kDegToRad;
  ball_->setPosition(finish->getPosition() + eng::Vec2(std::cos(angle), std::sin(angle)) * spiralRadius_);
}

// Meant for the time after arrival: a running path and its rolling sound are not stopped here,
// reset does that.
bool BallRun::skip() {
  const bool spiralling = inFinish_;
  inFinish_ = false;
  if (ball_) {
    ball_->stopAllActions();
    ball_->setVisible(false);
  }
  return spiralling;
}

bool BallRun::collected(int tileId) const {
  return std::find(collected_.begin(), collected_.end(), tileId) != collected_.end();
}

void BallRun::reset() {
  inFinish_ = false;
  starCount_ = 0;
  collected_.clear();
  spiralStep_ = 0;
  // A path still running would move a ball that is about to go.
  if (runner_) {
    runner_->removeFromParent();
    runner_ = nullptr;
  }
  if (rollSoundId_ > 0) {
    stopSoundEff(rollSoundId_);
    rollSoundId_ = -1;
  }
  // Only the pointer is dropped; the sprite leaves with the board node's children, and placeBall
  // makes the next one.
  ball_ = nullptr;
}

// Touches no node, as they are gone already. The sound id and the star count stay for reset.
void BallRun::forget() {
  ball_ = nullptr;
  runner_ = nullptr;
  inFinish_ = false;
}
