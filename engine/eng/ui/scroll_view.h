#pragma once
// A window onto a larger container. The node's content size is the view
// (what is shown, clipped); the container holds the children and moves
// under the finger. The container's offset (its position) is always kept
// within bounds: its far edge never comes inside the view, and a container
// smaller than the view rests at the view's top (vertical) or left
// (horizontal) edge. After a drag the content glides on and slows down,
// still within bounds. A touch that moves less than the drag threshold is a
// tap, not a scroll.
#include "eng/base/ref_ptr.h"
#include "eng/event/listeners.h"
#include "eng/scene/node.h"

namespace eng {

class ScrollView;

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) {}
};

class ScrollView : public Node {
 public:
  // Distance in the view's units a finger must travel before it scrolls.
  static constexpr float kDragThreshold = 10;

  // A fresh empty container when `container` is null.
  static ScrollView* create(Size viewSize, Node* container = nullptr);
  bool initWithViewSize(Size viewSize, Node* container);
  ~ScrollView() override;
  const char* kind() const override { return "ScrollView"; }

  void setViewSize(Size s);
  Size getViewSize() const { return size_; }
  Node* getContainer() const { return container_; }
  // The container's own size (what can be scrolled through).
  void setContainerSize(Size s);
  Size getContainerSize() const;

  void setDirection(ScrollDirection d);
  ScrollDirection getDirection() const { return direction_; }
  // Moves the container, clamped to the bounds below.
  void setContentOffset(Vec2 offset);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setClippingToBounds(bool on) { clipping_ = on; }
  bool isClippingToBounds() const { return clipping_; }
  void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }
  bool isDragging() const { return dragging_; }
  bool isTouchMoved() const { return touchMoved_; }
  bool isGliding() const { return gliding_; }
  void stopGlide();

  // Children go into the container.
  using Node::addChild;
  void addChild(Node* child, int localZOrder, int tag) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  void onEnter() override;
  void onExit() override;
  void visit(Renderer* renderer, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) override;

 public:
  ScrollView() = default;

 protected:
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  // Called whenever the offset changed (after the delegate was told).
  virtual void onScrolled() {}
  void relocate();  // re-clamps after the sizes changed
  int trackedTouchId() const { return trackedTouch_; }

 private:
  void registerTouch();
  void unregisterTouch();
  void glide(float dt);
  Vec2 restrict(Vec2 delta) const;

  Node* container_ = nullptr;  // a child, held by the tree
  ScrollDirection direction_ = ScrollDirection::Vertical;
  ScrollViewDelegate* delegate_ = nullptr;
  bool touchEnabled_ = true;
  bool clipping_ = true;
  RefPtr<EventListenerTouchOneByOne> listener_;
  int trackedTouch_ = -1;
  bool dragging_ = false, touchMoved_ = false, gliding_ = false;
  Vec2 touchStartLocal_, offsetAtStart_;
  Vec2 lastLocal_;
  double lastMoveTime_ = 0;
  Vec2 velocity_;  // view units per second
};

}  // namespace eng
