#pragma once
// The privacy-policy dialog of the first start: a heading that opens the
// policy in the browser, the body text with its two highlighted phrases, and
// the one way out, "ACCEPT", which stores the acceptance.
#include <functional>

#include "app/base_dialog.h"
#include "eng/render/label.h"
#include "eng/ui/menu_item.h"

class DialogPolicy : public BaseDialog {
 public:
  using Callback = std::function<void(DialogPolicy* sender)>;

  static DialogPolicy* create(Callback onAccept);
  const char* kind() const override { return "DialogPolicy"; }

  void onAcceptClick();
  void onEnter() override;
  // No way out but the button: the back key and touches are left alone.
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override {}

  // The body's phrases between brackets in its text (policy_links.h) are
  // drawn in the link colour.
  static constexpr eng::Color4B kLinkColor{120, 255, 0, 255};

  Callback onAccept;
  eng::Label* heading = nullptr;  // null without the font
  eng::Label* body = nullptr;
  eng::MenuItem* linkStrip = nullptr;
  eng::MenuItemLabel* acceptButton = nullptr;

 private:
  void build();
  void openPolicy();
};
