#pragma once
// Asks whether to watch a rewarded video for a hint: "Yes" hands over to the
// play screen's video request, "No" only closes.
#include <functional>

#include "app/base_dialog.h"
#include "eng/ui/menu_item.h"

class DialogShowVideo : public BaseDialog {
 public:
  // Requests the video; by default the current play screen's clickShowAds().
  using Watch = std::function<void()>;

  static DialogShowVideo* create(Watch watch = {});
  const char* kind() const override { return "DialogShowVideo"; }
  ~DialogShowVideo() override;

  void onYesClick();
  void onNoClick();

  void onEnter() override;
  void onExit() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

  static DialogShowVideo* mInstance;

  eng::MenuItemLabel* yesButton = nullptr;
  eng::MenuItemLabel* noButton = nullptr;

 private:
  void build();

  Watch watch_;
};
