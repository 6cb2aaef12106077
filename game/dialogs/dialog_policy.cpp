#include "dialogs/dialog_policy.h"

#include "net/content_paths.h"
#include "bridge/game_helper.h"
#include "dialogs/dialog_kit.h"
#include "eng/platform/store.h"
#include "eng/render/draw_node.h"
#include "eng/ui/menu.h"
#include "res/my_sprite.h"
#include "res/res.h"

using namespace dialog_kit;

namespace {
constexpr float kW = 840, kH = 875;
constexpr float kHeadingY = 337.5f;
constexpr int kTextHeading = 10, kTextBody = 11;
constexpr float kBodyTop = 725, kBodyFont = 57, kSmallestBodyFont = 36;
// The body ends this far above the heading's middle, clear of its letters.
constexpr float kBodyGap = 55;
}  // namespace

DialogPolicy* DialogPolicy::create(Callback accept) {
  auto* d = new DialogPolicy();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->onAccept = std::move(accept);
  d->build();
  d->autorelease();
  return d;
}

void DialogPolicy::build() {
  // Only "ACCEPT" closes it, so the manager's back-key rule must not either.
  setIscancel(false);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize({kW, kH});
  setPosition(540, 960);

  eng::Node* panel = MySprite::createUiScale(Img::PopupSheet, {0, 0, 771, 875}, {385, 110, 1, 5});
  if (!panel) panel = eng::Node::create();
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setContentSize({kW, kH});
  panel->setPosition(kW / 2, kH / 2);
  addChild(panel);
  auto* menu = eng::Menu::create();
  menu->setPosition(0, 0);
  addChild(menu, 2);

  eng::Sprite* ribbon = picture(Img::PlaySheet, kRibbonRect);
  ribbon->setAnchorPoint({0.5f, 0.5f});
  ribbon->setScale(1.5f);
  ribbon->setPosition(420, 865);
  panel->addChild(ribbon);
  if (eng::Label* title = text("POLICY", kFontTitle, 60)) {
    title->setPosition(ribbon->getPosition());
    panel->addChild(title);
  }

  acceptButton = button(Img::Buttons, kYesRect, "ACCEPT", 50, 5, [this](eng::Ref*) { onAcceptClick(); });
  acceptButton->setPosition(420, 137.5f);
  menu->addChild(acceptButton);

  heading = eng::Label::createWithTTF(Res::getString(kTextHeading), kFontHeading, 50);
  float headingW = 0;
  if (heading) {
    heading->setTextColor(kLinkColor);
    heading->setPosition(420, kHeadingY);
    panel->addChild(heading);
    headingW = heading->getContentSize().width;
    auto* underline = eng::DrawNode::create();
    underline->drawSolidRect({420 - headingW / 2, kHeadingY - 38 - 1}, {420 + headingW / 2, kHeadingY - 38 + 1},
                             eng::Color4F{120 / 255.0f, 1, 0, 1});
    panel->addChild(underline);
  }

  // The strip lies over the heading itself so that the whole heading is
  // tappable.
  linkStrip = eng::MenuItem::create([this](eng::Ref*) { openPolicy(); });
  linkStrip->setAnchorPoint({0, 0});
  linkStrip->setContentSize({headingW, 70});
  linkStrip->setPosition(420 - headingW / 2, kHeadingY - 35);
  menu->addChild(linkStrip);

  body = eng::Label::createWithTTF(Res::getString(kTextBody), kFontBody, kBodyFont);
  if (body) {
    body->setMaxLineWidth(740);
    body->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Bottom);
    body->setAnchorPoint({0, 1});
    body->setPosition(50, kBodyTop);
    // A body longer than the room above the heading would run into it: it
    // takes a smaller font until it fits.
    float room = kBodyTop - (kHeadingY + kBodyGap);
    for (float size = kBodyFont; body->getContentSize().height > room && size > kSmallestBodyFont;) {
      size -= 1;
      body->setFontSize(size);
    }
    body->setCharacterColor(kLinkFirst1, kLinkCount1, kLinkColor);
    body->setCharacterColor(kLinkFirst2, kLinkCount2, kLinkColor);
    panel->addChild(body);
  }
}

void DialogPolicy::onEnter() {
  BaseDialog::onEnter();
  popIn(this);
}

void DialogPolicy::openPolicy() {
  playClick();
  GameHelper::openWeb(net::privacyPolicyUrl());
}

void DialogPolicy::onAcceptClick() {
  playClick();
  eng::Store::instance().setBool("key_policy_x", true);
  eng::Store::instance().flush();
  eng::RefPtr<DialogPolicy> keep(this);
  if (onAccept) onAccept(this);
  dismiss();
}
