/*
 * Scrolls by moving a single container child, whose position is the content offset. Drag steps,
 * glide steps and outside callers go through setContentOffset, which clamps, moves, then tells the
 * delegate and onScrolled; relocate does the same after a size change. A touch passes through
 * onTouchBegan, onTouchMoved and onTouchEnded, which keep a smoothed velocity_ and may hand it to
 * glide, run every frame until it slows down or is stopped. Leaving the scene drops the listener,
 * the glide and the tracked touch.
 */
#include "eng/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "eng/time/clock.h"
#include "eng/event/event_dispatcher.h"
#include "eng/render/renderer.h"
#include "eng/ui/hit_test.h"

namespace eng {
namespace {
const char* const kGlideKey = "__scroll_glide";
constexpr float kGlideStartSpeed = 60;   // view units per second
constexpr float kGlideStopSpeed = 20;
constexpr float kGlideKeepPerSecond = 0.02f;  // fraction of speed left after one second
constexpr double kGlideMaxPause = 0.1;   // a finger held still this long does not fling
}  // namespace

ScrollView* ScrollView::create(Size viewSize, Node* container) {
  auto* v = new ScrollView();
  v->initWithViewSize(viewSize, container);
  v->autorelease();
  return v;
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
  setContentSize(viewSize);
  // A container that already has a parent is passed over for a fresh node.
  Node* c = container && !container->getParent() ? container : Node::create();
  c->setIgnoreAnchorPointForPosition(false);
  // With the anchor at the lower-left corner, the container's position is directly the offset that
  // the bounds are computed for.
  c->setAnchorPoint({0, 0});
  c->setPosition(0, 0);
  Node::addChild(c, 0, -1);
  container_ = c;
  relocate();
  return true;
}

// The listener's callbacks capture this, so it must leave the dispatcher before the view dies.
ScrollView::~ScrollView() { unregisterTouch(); }

void ScrollView::setViewSize(Size s) {
  setContentSize(s);
  relocate();
}

void ScrollView::setContainerSize(Size s) {
  container_->setContentSize(s);
  relocate();
}

Size ScrollView::getContainerSize() const { return container_->getContentSize(); }

void ScrollView::setDirection(ScrollDirection d) { direction_ = d; }

// With a 300-high view, a 1000-high container ranges from -700 to 0 in y, while a 100-high one has
// 200 as both bounds and stays at the top. The lower bound never exceeds the upper, which
// std::clamp requires.
Vec2 ScrollView::minContainerOffset() const {
  Size c = container_->getContentSize();
  float w = c.width * container_->getScaleX(), h = c.height * container_->getScaleY();
  float x = size_.width - w, y = size_.height - h;
  // A narrow container rests at the left edge, a short one at the top.
  return {std::min(0.0f, x), y};
}

Vec2 ScrollView::maxContainerOffset() const {
  Size c = container_->getContentSize();
  float h = c.height * container_->getScaleY();
  float y = size_.height - h;
  return {0, std::max(0.0f, y)};
}

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

void ScrollView::setContentOffset(Vec2 offset) {
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  Vec2 clamped(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
  if (clamped == container_->getPosition()) return;
  container_->setPosition(clamped);
  if (delegate_) delegate_->scrollViewDidScroll(this);
  onScrolled();
}

// A shrinking container can leave the offset out of range: at -700 in a 300-high view, a cut from
// 1000 to 500 high raises the minimum to -200 and moves it there.
void ScrollView::relocate() {
  Vec2 before = container_->getPosition();
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  Vec2 clamped(std::clamp(before.x, lo.x, hi.x), std::clamp(before.y, lo.y, hi.y));
  if (clamped == before) return;
  container_->setPosition(clamped);
  if (delegate_) delegate_->scrollViewDidScroll(this);
  onScrolled();
}

Vec2 ScrollView::restrict(Vec2 d) const {
  switch (direction_) {
    case ScrollDirection::Horizontal:
      return {d.x, 0};
    case ScrollDirection::Vertical:
      return {0, d.y};
    case ScrollDirection::Both:
      return d;
  }
  return d;
}

void ScrollView::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  if (!on) {
    unregisterTouch();
    trackedTouch_ = -1;
    dragging_ = touchMoved_ = false;
    stopGlide();
  } else if (isRunning()) {
    registerTouch();
  }
}

void ScrollView::registerTouch() {
  if (listener_) return;
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void ScrollView::unregisterTouch() {
  if (!listener_) return;
  EventDispatcher::instance().removeEventListener(listener_.get());
  listener_.reset();
}

void ScrollView::onEnter() {
  Node::onEnter();
  if (touchEnabled_) registerTouch();
}

void ScrollView::onExit() {
  unregisterTouch();
  stopGlide();
  trackedTouch_ = -1;
  dragging_ = touchMoved_ = false;
  Node::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (!touchEnabled_ || trackedTouch_ != -1 || !isNodeShown(this)) return false;
  if (!nodeContainsWorldPoint(this, touch->getLocation())) return false;
  stopGlide();
  trackedTouch_ = touch->getId();
  dragging_ = true;
  touchMoved_ = false;
  touchStartLocal_ = lastLocal_ = convertToNodeSpace(touch->getLocation());
  offsetAtStart_ = getContentOffset();
  lastMoveTime_ = engineTime();
  velocity_ = Vec2();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  if (touch->getId() != trackedTouch_) return;
  Vec2 local = convertToNodeSpace(touch->getLocation());
  if (!touchMoved_) {
    Vec2 total = restrict(local - touchStartLocal_);
    if (total.length() < kDragThreshold) return;
    // Past the threshold the content catches up with the finger at once.
    touchMoved_ = true;
    lastLocal_ = touchStartLocal_;
  }
  Vec2 step = restrict(local - lastLocal_);
  double now = engineTime();
  double dt = now - lastMoveTime_;
  // Recent motion weighs 80 percent: a velocity of 100 followed by 10 units in 0.02 s gives 20 +
  // 400 = 420. Moves with no time between them still scroll but leave the velocity alone, avoiding
  // a division by zero.
  if (dt > 0) {
    velocity_ = velocity_ * 0.2f + step * static_cast<float>(0.8 / dt);
    lastMoveTime_ = now;
  }
  // Advances even when a bound absorbed the step, so reversing the finger moves the content at
  // once.
  lastLocal_ = local;
  setContentOffset(getContentOffset() + step);
}

void ScrollView::onTouchEnded(Touch* touch) {
  if (touch->getId() != trackedTouch_) return;
  trackedTouch_ = -1;
  dragging_ = false;
  // lastMoveTime_ dates from the last timed move, so a finger that rested before lifting leaves
  // the content where it is.
  double pause = engineTime() - lastMoveTime_;
  if (touchMoved_ && pause <= kGlideMaxPause && velocity_.length() >= kGlideStartSpeed) {
    gliding_ = true;
    schedule([this](float dt) { glide(dt); }, 0, kGlideKey);
  }
}

void ScrollView::onTouchCancelled(Touch* touch) {
  if (touch->getId() != trackedTouch_) return;
  trackedTouch_ = -1;
  dragging_ = false;
}

void ScrollView::glide(float dt) {
  Vec2 before = getContentOffset();
  Vec2 want = before + velocity_ * dt;
  setContentOffset(want);
  Vec2 after = getContentOffset();
  // A bound stops the glide along that axis.
  if (after.x != want.x) velocity_.x = 0;
  if (after.y != want.y) velocity_.y = 0;
  // Raising to dt makes the decay independent of frame rate: 1000 units per second falls to about
  // 141 after half a second and 20 after one.
  velocity_ = velocity_ * std::pow(kGlideKeepPerSecond, dt);
  if (velocity_.length() < kGlideStopSpeed) stopGlide();
}

void ScrollView::stopGlide() {
  if (!gliding_) return;
  gliding_ = false;
  velocity_ = Vec2();
  unschedule(kGlideKey);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  // Without a container yet, or for the container itself, the child is attached to the view
  // directly.
  if (container_ && child != container_) {
    container_->addChild(child, localZOrder, tag);
  } else {
    Node::addChild(child, localZOrder, tag);
  }
}

// A request to remove the container itself is ignored, as container_ is a plain pointer that
// relies on the tree.
void ScrollView::removeChild(Node* child, bool cleanup) {
  if (child && container_ && child->getParent() == container_) {
    container_->removeChild(child, cleanup);
  } else if (child != container_) {
    Node::removeChild(child, cleanup);
  }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  if (container_) container_->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::visit(Renderer* renderer, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) {
  if (!visible_) return;
  const bool clip = clipping_ && renderer;
  if (clip) {
    Affine w = parentWorld * getNodeToParentTransform();
    Vec2 p[4] = {w.apply({0, 0}), w.apply({size_.width, 0}), w.apply({0, size_.height}),
                 w.apply({size_.width, size_.height})};
    // The clip is an axis-aligned box around the four corners, so a rotated view clips to more
    // than its own area: a 100x100 square turned 45 degrees gets about 141x141.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    renderer->pushClip(Rect(x0, y0, x1 - x0, y1 - y0));
  }
  Node::visit(renderer, parentWorld, parentOpacity, parentColor);
  if (clip) renderer->popClip();
}

}  // namespace eng
