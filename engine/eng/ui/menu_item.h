#pragma once
// Menu items: nodes a menu hands touches to. A plain item is an invisible
// hit area of its content size; a label item shows any node as its face and
// takes the face's drawn size as its own, so a scaled face is hit where it
// is drawn. The callback receives the item.
#include <functional>

#include "eng/base/ref_ptr.h"
#include "eng/scene/node.h"

namespace eng {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  static MenuItem* create(Callback callback = nullptr);
  bool initWithCallback(Callback callback);
  const char* kind() const override { return "MenuItem"; }

  // The finger went down on the item / left it or was lifted.
  virtual void selected();
  virtual void unselected();
  // The tap fired: calls the callback when enabled.
  virtual void activate();
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  // Both scales at once, overridable in one place (pressed buttons keep
  // their rest scale through it).
  using Node::setScale;
  virtual void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }

  // The world point (design units) falls on the item.
  virtual bool hitTest(Vec2 world) const;

 public:
  MenuItem() = default;

 protected:
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemLabel : public MenuItem {
 public:
  // Null (logged) without a face.
  static MenuItemLabel* create(Node* face, Callback callback = nullptr);
  bool initWithFace(Node* face, Callback callback);
  const char* kind() const override { return "MenuItemLabel"; }

  // Replaces the face; the item takes its size.
  void setFace(Node* face);
  Node* getFace() const { return face_; }
  // Same as the face, under the name label items usually use.
  void setLabel(Node* face) { setFace(face); }
  Node* getLabel() const { return face_; }

  bool hitTest(Vec2 world) const override;
  void visit(Renderer* renderer, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) override;

 public:
  MenuItemLabel() = default;

 protected:
  void onChildrenChanged() override;

 private:
  // Keeps the face's drawn rectangle at the item's origin and the item's
  // size equal to it, whatever was done to the face since.
  void fitToFace() const;

  Node* face_ = nullptr;  // a child, held by the tree
};

}  // namespace eng
