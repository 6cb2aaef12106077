#include "dialogs/common_dialog2.h"

#include <algorithm>

#include "dialogs/dialog_kit.h"
#include "eng/ui/menu.h"
#include "res/layouts.h"

using namespace dialog_kit;

namespace {
// The lowest edge of a short message (483 - 500 / 2), clear of the buttons.
constexpr float kMessageBottom = 233;
// The divider of the standard panel, and its least distance above a message.
constexpr float kDividerY = 643;
constexpr float kDividerAboveMessage = 76;
}  // namespace

CommonDialog2* CommonDialog2::create(const std::string& title, const std::string& message,
                                     const std::string& firstCaption, Callback first,
                                     const std::string& secondCaption, Callback second) {
  auto* d = new CommonDialog2();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->first_ = std::move(first);
  d->second_ = std::move(second);
  d->build(title, message, firstCaption, secondCaption);
  d->autorelease();
  return d;
}

void CommonDialog2::build(const std::string& title, const std::string& message, const std::string& firstCaption,
                          const std::string& secondCaption) {
  setAnchorPoint({0.5f, 0.5f});

  float h = 0;
  messageLabel = text(message, kFontBody, 54);
  if (messageLabel) {
    messageLabel->setMaxLineWidth(680);
    messageLabel->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Bottom);
    messageLabel->setAnchorPoint({0.5f, 0.5f});
    h = messageLabel->getContentSize().height;
  }
  const layout::Built parts = layout::build(layouts::kCommonDialog, this, layout::currentScreen(),
                                            {{"message", messageLabel}, {"title", text(title, kFontTitle, 30)}});
  fitTitleOnRibbon(parts);
  panel = parts.get<eng::Sprite>("panel");
  divider = parts.get<eng::Sprite>("divider");
  ribbon = parts.get<eng::Sprite>("ribbon");
  // Each button carries its caption at (134, 58), the middle of its picture lowered by 2.
  firstButton = parts.get<eng::MenuItemLabel>("button_first");
  secondButton = parts.get<eng::MenuItemLabel>("button_second");
  setUpButton(firstButton, firstCaption, 60, 2, [this](eng::Ref*) { press(first_); });
  setUpButton(secondButton, secondCaption, 60, 2, [this](eng::Ref*) { press(second_); });
  focus.setButtons(this, {firstButton, secondButton});

  // A short message sits in the middle of the standard panel. A tall one
  // keeps the short one's lowest edge, clear of the buttons, and the divider
  // keeps above whatever message there is; the panel grows to hold both.
  float centreY = h < kTallMessage ? 483 : h / 2 + kMessageBottom;
  float dividerY = std::max(kDividerY, centreY + h / 2 + kDividerAboveMessage);
  top = dividerY + 90;
  if (messageLabel) messageLabel->setPositionY(centreY);
  divider->setPositionY(dividerY);
  // The ribbon keeps to the upper edge (y = 815 on the standard panel).
  ribbon->setPositionY(top + 82);

  panel->setContentSize({771, top + 100});
  setContentSize({771, top + 100});
  setScale(0.2f);
}

void CommonDialog2::onEnter() {
  BaseDialog::onEnter();
  popIn(this);
}

void CommonDialog2::press(const Callback& callback) {
  playClick();
  // The callback may open the next prompt; this one closes afterwards.
  eng::RefPtr<CommonDialog2> keep(this);
  if (callback) callback(this);
  dismiss();
}

bool CommonDialog2::outside(eng::Touch* touch) const {
  eng::Vec2 p = convertToNodeSpace(touch->getLocation());
  eng::Size s = getContentSize();
  return p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height;
}

// Every touch is the prompt's; only one that starts and ends outside the
// panel closes it.
bool CommonDialog2::onTouchBegan(eng::Touch* touch, eng::Event*) {
  outsideTouch_ = iscancel && outside(touch);
  return true;
}

void CommonDialog2::onTouchEnded(eng::Touch* touch, eng::Event*) {
  if (!outsideTouch_) return;
  outsideTouch_ = false;
  if (iscancel && outside(touch)) dismiss();
}

void CommonDialog2::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (!iscancel) return;
  if (key == eng::KeyCode::Back || key == eng::KeyCode::Backspace) dismiss();
}
