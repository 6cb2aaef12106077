#pragma once
// The modal loading overlay with a turning spinner. One at a time; a second
// show restarts its 20 s safety timeout.
#include <cstdint>

#include "app/base_dialog.h"
#include "eng/render/sprite.h"

class Progress : public BaseDialog {
 public:
  static void show(bool unused = true);
  static void hide();
  const char* kind() const override { return "Progress"; }
  bool init() override;
  void onExit() override;

  eng::Sprite* spinner = nullptr;
  int frame = 0;
  int64_t shownAt = -1;

  static Progress* mInstance;
  static bool isShowing;

 private:
  void timeoutTick();
};
