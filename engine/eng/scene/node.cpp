/*
 * Keeps the scene tree and carries transforms, opacity, colour and running state down through it.
 * A parent holds one reference to each child, and the child points back without owning. Entering
 * and leaving the running state spread from parent to children, and schedules and actions are
 * handed to shared managers with the node as their target. Changes of order only mark the child
 * list dirty; visit sorts it before drawing.
 */
#include "eng/scene/node.h"

#include <algorithm>
#include <cmath>

#include "eng/event/event_dispatcher.h"
#include "eng/time/action.h"
#include "eng/time/action_manager.h"
#include "eng/time/scheduler.h"

namespace eng {
namespace {
// Shared by all nodes and only increased, so a later insertion or reorder gets a higher number
// than any earlier one.
uint64_t gArrivalCounter = 0;
// Key of the schedule that scheduleUpdate makes, which lets unscheduleUpdate remove it without
// touching the node's other callbacks.
const char* const kUpdateKey = "__update";
}  // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::~Node() {
  // Children outlive nothing of ours: detach them without running exit hooks
  // (a running node is never destroyed, its parent holds it).
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  // These managers were given this node as a plain pointer, so entries left behind could reach
  // freed memory.
  ActionManager::instance().removeAllActionsFromTarget(this);
  Scheduler::instance().unscheduleAll(this);
  EventDispatcher::instance().removeEventListenersForTarget(this);
}

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
void Node::setContentSize(Size s) { size_ = s; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0, child ? child->tag_ : -1); }
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child || child == this) return;
  if (child->parent_) {
    // Adding a node that already has a parent is a programming error; keep
    // the tree consistent rather than crash.
    return;
  }
  child->retain();
  child->tag_ = tag;
  insertChild(child, localZOrder);
  child->parent_ = this;
  // A child of a running parent enters at once; otherwise it waits for the parent's onEnter.
  // parent_ is set before this so that the hooks can already reach the tree.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
  onChildrenChanged();
}

void Node::insertChild(Node* child, int z) {
  reorderDirty_ = true;
  child->localZ_ = z;
  child->arrival_ = ++gArrivalCounter;
  children_.push_back(child);
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
  // Keep the child alive through its exit hooks, which may touch the tree.
  child->retain();
  // Exit and cleanup run while parent_ is still set, so the hooks can still look upward.
  if (running_) child->onExit();
  if (cleanup) child->cleanup();
  // The exit hooks may have reordered the children.
  auto it = std::find(children_.begin(), children_.end(), child);
  // When a hook has already taken the child out, the search fails and the parent's reference is
  // not released a second time.
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
  }
  (void)index;
  onChildrenChanged();
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  std::vector<Node*> old;
  // Emptying the list first means that hooks which add or remove children work on children_ and
  // cannot disturb this loop.
  old.swap(children_);
  for (Node* child : old) {
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
  }
  onChildrenChanged();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZ_ = z;
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  reorderDirty_ = true;
  // A fresh number puts the child behind siblings of equal z, even when its z stays the same: A,
  // B, C all at 0 become B, C, A after reordering A to 0.
  child->arrival_ = ++gArrivalCounter;
  child->localZ_ = localZOrder;
}

void Node::sortAllChildren() {
  if (!reorderDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->localZ_ < b->localZ_ || (a->localZ_ == b->localZ_ && a->arrival_ < b->arrival_);
  });
  reorderDirty_ = false;
}

// ---- lifecycle ----

void Node::onEnter() {
  // Set before the callback, so a child added there enters through addChild and the loop below
  // then skips it as running.
  running_ = true;
  if (onEnterCallback_) onEnterCallback_();
  // Iterate over a copy: an enter hook may add or remove siblings.
  std::vector<Node*> kids = children_;
  // The extra references keep the copied pointers valid when a hook removes a sibling; the parent_
  // test then passes over the removed one.
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
  for (Node* c : kids) c->release();
  // Schedules made before the node entered were registered with !running_ as their paused flag, so
  // they start here.
  resume();
}

void Node::onExit() {
  // Leaving goes the other way round from entering: schedules pause first, then the children exit,
  // and the node's own callback comes last, with running_ already false.
  pause();
  running_ = false;
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this && c->running_) c->onExit();
  }
  for (Node* c : kids) c->release();
  if (onExitCallback_) {
    auto cb = onExitCallback_;  // the callback may replace itself
    cb();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (Node* child : children_) child->cleanup();
}

// ---- coordinates ----

Affine Node::getNodeToParentTransform() const {
  // With size 100x50, anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation, ap is (50,
  // 25), a = d = 2, tx = 200 - 100 = 100 and ty = 100 - 50 = 50. The local point (50, 25) then
  // lands on (200, 100).
  Vec2 ap = getAnchorPointInPoints();
  float x = position_.x, y = position_.y;
  // Shifting by the anchor here offsets the subtraction at the end, so an unscaled, unrotated node
  // has its origin at position_. The anchor remains the pivot.
  if (ignoreAnchor_) {
    x += ap.x;
    y += ap.y;
  }
  float r = degToRad(rotation_);
  float cr = std::cos(r), sr = std::sin(r);
  Affine t;
  // Clockwise rotation in a y-up frame.
  t.a = cr * scaleX_;
  // At 90 degrees cr is 0 and sr is 1, so the local direction (1, 0) maps to (0, -1): right turns
  // to down.
  t.b = -sr * scaleX_;
  t.c = sr * scaleY_;
  t.d = cr * scaleY_;
  // Translate so that the anchor lands on (x, y).
  t.tx = x - (t.a * ap.x + t.c * ap.y);
  t.ty = y - (t.b * ap.x + t.d * ap.y);
  return t;
}

Affine Node::getNodeToWorldTransform() const {
  Affine t = getNodeToParentTransform();
  // Ancestors multiply from the left because a point must pass through the node's own transform
  // first and the root's last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
  Affine t = getNodeToParentTransform();
  // Once the node is rotated or has a negative scale, any corner can be the extreme one, so all
  // four are transformed. A 100x50 node turned by 90 degrees gives a box 50 wide and 100 high.
  Vec2 p[4] = {t.apply({0, 0}), t.apply({size_.width, 0}), t.apply({0, size_.height}),
               t.apply({size_.width, size_.height})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- actions ----

Action* Node::runAction(Action* action) {
  ActionManager::instance().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { ActionManager::instance().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { ActionManager::instance().removeAction(action); }
void Node::stopActionByTag(int tag) { ActionManager::instance().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { ActionManager::instance().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return ActionManager::instance().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return ActionManager::instance().numberOfRunningActions(this); }

// ---- schedules ----

void Node::schedule(ScheduleCallback cb, float interval, const std::string& key) {
  schedule(std::move(cb), interval, -1, 0, key);
}

void Node::schedule(ScheduleCallback cb, float interval, int repeat, float delay, const std::string& key) {
  Scheduler::instance().schedule(this, key, std::move(cb), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(ScheduleCallback cb, float delay, const std::string& key) {
  // Repeat 0 asks for no calls beyond the first, so the callback runs once after the delay.
  schedule(std::move(cb), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::instance().isScheduled(this, key); }

void Node::scheduleUpdate() {
  Scheduler::instance().schedule(this, kUpdateKey, [this](float dt) { update(dt); }, 0, -1, 0, !running_);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }
void Node::unscheduleAllCallbacks() { Scheduler::instance().unscheduleAll(this); }
void Node::pause() { Scheduler::instance().pauseTarget(this); }
void Node::resume() { Scheduler::instance().resumeTarget(this); }

// ---- drawing ----

void Node::visit(Renderer* renderer, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) {
  if (!visible_) return;
  // The two loops below rely on sorted children. A hidden node returns before this and stays dirty
  // until it is shown.
  sortAllChildren();
  // The product is computed as int, so it cannot wrap in eight bits: 128 under a parent at 128
  // gives 16384 / 255 = 64.
  displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                     static_cast<uint8_t>(color_.g * parentColor.g / 255),
                     static_cast<uint8_t>(color_.b * parentColor.b / 255)};
  // Without cascading, children start from full opacity, so whatever this node inherited stops
  // here as well.
  uint8_t childOpacity = cascadeOpacity_ ? displayedOpacity_ : 255;
  Color3B childColor = cascadeColor_ ? displayedColor_ : Color3B{};
  Affine world = parentWorld * getNodeToParentTransform();

  // The index carries over from the first loop to the second: with children at z -1, 0 and 3, the
  // first is drawn, then this node, then the other two.
  size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
    children_[i]->visit(renderer, world, childOpacity, childColor);
  }
  draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, childOpacity, childColor);
}

}  // namespace eng
