#pragma once
// Tells the player that a level page could not be fetched. Mode 0 offers a
// retry ("Yes") or going on with the current level ("No"); mode 1 only
// acknowledges a notice with "OK", which does what "No" does.
#include <functional>
#include <string>

#include "app/base_dialog.h"
#include "eng/render/label.h"
#include "eng/ui/menu_item.h"

class DialogDownloadFaile : public BaseDialog {
 public:
  using Action = std::function<void()>;

  // `retry` defaults to the current play screen's onClickRedownloadData(),
  // `replay` to its replayGame().
  static DialogDownloadFaile* create(const std::string& message, int mode, Action retry = {}, Action replay = {});
  const char* kind() const override { return "DialogDownloadFaile"; }
  ~DialogDownloadFaile() override;

  void onYesClick();
  void onNoClick();

  void onExit() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

  static DialogDownloadFaile* mInstance;

  std::string message;
  int mode = 0;
  eng::Label* messageLabel = nullptr;  // null without the font
  eng::MenuItemLabel* yesButton = nullptr;
  eng::MenuItemLabel* noButton = nullptr;

 private:
  void build();

  Action retry_, replay_;
};
