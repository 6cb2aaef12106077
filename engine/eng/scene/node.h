#pragma once
// The scene-graph node: transform, colour and opacity, children ordered by
// z-order (arrival order breaks ties), enter/exit hooks, actions and
// schedules. Everything visible derives from it.
#include <functional>
#include <string>
#include <vector>

#include "eng/base/geometry.h"
#include "eng/base/ref.h"

namespace eng {

class Action;
class Renderer;

class Node : public Ref {
 public:
  static Node* create();
  ~Node() override;
  virtual bool init() { return true; }

  // --- transform ---
  virtual void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  virtual void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  // When set, the position places the node's own origin, not its anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(Size s);
  Size getContentSize() const { return size_; }
  virtual void setScale(float s) { setScaleX(s); setScaleY(s); }
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // --- appearance ---
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  virtual uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  Color3B getDisplayedColor() const { return displayedColor_; }
  // When set, children draw with this node's opacity (or colour) multiplied in.
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }

  // --- identity ---
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // Short kind name for the scene dump ("Node", "Sprite", "Label", ...).
  virtual const char* kind() const { return "Node"; }
  // The text a label shows, for the scene dump; null for other nodes.
  virtual const std::string* dumpText() const { return nullptr; }

  // --- tree ---
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  void reorderChild(Node* child, int localZOrder);
  // Children in drawing order: z-order, then arrival order.
  void sortAllChildren();
  bool isRunning() const { return running_; }

  // --- lifecycle ---
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish() {}
  virtual void onExit();
  void setOnEnterCallback(std::function<void()> cb) { onEnterCallback_ = std::move(cb); }
  void setOnExitCallback(std::function<void()> cb) { onExitCallback_ = std::move(cb); }
  // Stops actions and schedules of this node and its whole subtree.
  virtual void cleanup();

  // --- coordinates ---
  Affine getNodeToParentTransform() const;
  Affine getNodeToWorldTransform() const;
  Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
  // Content rectangle in the parent's space (axis-aligned hull).
  Rect getBoundingBox() const;

  // --- actions ---
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- schedules ---
  using ScheduleCallback = std::function<void(float dt)>;
  // Every `interval` seconds (0: every frame); repeat -1 means forever.
  void schedule(ScheduleCallback cb, float interval, const std::string& key);
  void schedule(ScheduleCallback cb, float interval, int repeat, float delay, const std::string& key);
  void scheduleOnce(ScheduleCallback cb, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  void unscheduleAllCallbacks();
  virtual void update(float dt) {}
  // Pauses or resumes this node's actions and schedules (done on exit/enter).
  void pause();
  void resume();

  // --- drawing ---
  // Draws the subtree: children below zero, the node, the other children.
  virtual void visit(Renderer* renderer, const Affine& parentWorld, uint8_t parentOpacity,
                     Color3B parentColor);
  virtual void draw(Renderer* renderer, const Affine& world) {}

 public:
  Node() = default;

 protected:
  virtual void onChildrenChanged() {}

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  uint8_t opacity_ = 255, displayedOpacity_ = 255;
  Color3B color_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;

 private:
  void insertChild(Node* child, int z);
  void detachChild(Node* child, size_t index, bool cleanup);

  int tag_ = -1;
  std::string name_;
  int localZ_ = 0;
  uint64_t arrival_ = 0;
  std::vector<Node*> children_;
  Node* parent_ = nullptr;
  bool running_ = false;
  bool reorderDirty_ = false;
  std::function<void()> onEnterCallback_, onExitCallback_;
};

}  // namespace eng
