#pragma once
// The two-button prompt (update and rating prompts): a title ribbon, a
// wrapped message that makes the panel taller when it is long, and two
// buttons that call their callback and close the prompt. While `iscancel`
// is set, a tap outside the panel or the back key closes it without a call.
#include <functional>
#include <string>

#include "app/base_dialog.h"
#include "eng/render/label.h"
#include "eng/render/sprite.h"
#include "eng/ui/menu_item.h"

class CommonDialog2 : public BaseDialog {
 public:
  using Callback = std::function<void(CommonDialog2* sender)>;

  static CommonDialog2* create(const std::string& title, const std::string& message, const std::string& firstCaption,
                               Callback first, const std::string& secondCaption, Callback second);
  const char* kind() const override { return "CommonDialog2"; }

  void onEnter() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override;

  // Messages at least this tall grow the panel.
  static constexpr float kTallMessage = 500;

  eng::Sprite* panel = nullptr;
  eng::Label* messageLabel = nullptr;  // null without the font
  eng::Sprite* divider = nullptr;
  eng::Sprite* ribbon = nullptr;
  eng::MenuItemLabel* firstButton = nullptr;
  eng::MenuItemLabel* secondButton = nullptr;
  // Upper edge of the message area (733 on the standard panel); the panel
  // is 100 taller.
  float top = 733;

 private:
  void build(const std::string& title, const std::string& message, const std::string& firstCaption,
             const std::string& secondCaption);
  void press(const Callback& callback);
  bool outside(eng::Touch* touch) const;

  Callback first_, second_;
  bool outsideTouch_ = false;
};
