#pragma once
// A layer of menu items that owns their touches: the finger going down on
// an enabled item selects it, moving off unselects it (and selects the item
// now under the finger), lifting it on the item activates it. The topmost
// item under the finger wins. A claimed touch is swallowed. A disabled or
// hidden menu ignores touches.
#include <vector>

#include "eng/base/ref_ptr.h"
#include "eng/event/listeners.h"
#include "eng/scene/layer.h"
#include "eng/ui/menu_item.h"

namespace eng {

class Menu : public Layer {
 public:
  static Menu* create();
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  template <class... Items>
  static Menu* create(Items*... items) {
    return createWithArray(std::vector<MenuItem*>{items...});
  }
  bool init() override;
  ~Menu() override;
  const char* kind() const override { return "Menu"; }

  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  // The item under a finger, or null (topmost enabled, shown item).
  MenuItem* itemForTouch(Vec2 world) const;
  MenuItem* getSelectedItem() const { return selected_.get(); }

  void onEnter() override;
  void onExit() override;

 public:
  Menu() = default;

 private:
  bool touchBegan(Touch* touch);
  void touchMoved(Touch* touch);
  void touchEnded(Touch* touch);
  void touchCancelled(Touch* touch);

  bool enabled_ = true;
  RefPtr<MenuItem> selected_;
  int trackedTouch_ = -1;
  RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace eng
