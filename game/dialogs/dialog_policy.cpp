/*
 * Shows the privacy policy notice and stores the player's acceptance. build measures and fits the
 * heading and body first, since the underline and link strip depend on the heading's final width,
 * and then hands them to the layout table. Pressing the heading opens the policy page and leaves
 * the dialog open; only the accept button stores the flag, calls the callback and closes.
 */
#include "dialogs/dialog_policy.h"

#include "res/text_ids.h"
#include "net/content_paths.h"
#include "bridge/game_helper.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/policy_links.h"
#include "eng/platform/store.h"
#include "eng/render/draw_node.h"
#include "eng/ui/menu.h"
#include "res/layouts.h"
#include "res/res.h"

using namespace dialog_kit;

namespace {
constexpr int kTextHeading = 10, kTextBody = 11;
constexpr float kBodyFont = 57, kSmallestBodyFont = 36;
constexpr float kBodyWidth = 740;
// The body ends this far above the heading's middle, clear of its letters.
constexpr float kBodyGap = 55;

eng::Vec2 partAt(const layout::Table& table, const char* id) {
  // An id that is not in the table gives a default point instead of a null access.
  const layout::Part* part = layouts::findPart(table, id);
  return part ? eng::Vec2(part->position.x, part->position.y) : eng::Vec2();
}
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
  const layout::Table& table = layouts::kPolicy;
  // Only "ACCEPT" closes it, so the manager's back-key rule must not either.
  setIscancel(false);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(table.frame);
  setPosition(table.centre);

  const eng::Vec2 headingAt = partAt(table, "heading");
  heading = eng::Label::createWithTTF(Res::getString(kTextHeading), kFontHeading, 50);
  // Stays zero without the heading font, which leaves the link strip with no width and the
  // underline null.
  float headingW = 0;
  eng::DrawNode* underline = nullptr;
  if (heading) {
    heading->setTextColor(kLinkColor);
    // A long translated heading shrinks to the body's width.
    fitWidth(heading, kBodyWidth);
    // The content size ignores the scale, so it is multiplied in to get the width as shown. A
    // heading 1000 wide is scaled to 0.74, and the underline then reaches 370 to each side of its
    // middle.
    headingW = heading->getContentSize().width * heading->getScaleX();
    underline = eng::DrawNode::create();
    underline->drawSolidRect({headingAt.x - headingW / 2, headingAt.y - 38 - 1},
                             {headingAt.x + headingW / 2, headingAt.y - 38 + 1}, eng::Color4F{120 / 255.0f, 1, 0, 1});
  }
  // The strip is as wide as the shown heading, so the area that can be pressed matches the
  // underlined text.
  linkStrip = eng::MenuItem::create([this](eng::Ref*) { openPolicy(); });
  linkStrip->setContentSize({headingW, 70});

  const policy_links::Body marked = policy_links::takeMarks(Res::getString(kTextBody));
  body = eng::Label::createWithTTF(marked.text, kFontBody, kBodyFont);
  if (body) {
    body->setMaxLineWidth(kBodyWidth);
    body->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Bottom);
    // A body longer than the room above the heading would run into it: it
    // takes a smaller font until it fits.
    float room = partAt(table, "body").y - (headingAt.y + kBodyGap);
    // Each smaller size wraps the text anew, so the height is read again every time. The size goes
    // from 57 down to 36 in at most 21 steps; at 36 the body stays as it is, even if still too
    // tall.
    for (float size = kBodyFont; body->getContentSize().height > room && size > kSmallestBodyFont;) {
      size -= 1;
      body->setFontSize(size);
    }
    // The ranges belong to the text with its marks taken out, so the label must hold marked.text,
    // not the raw string.
    for (const policy_links::Range& link : marked.links) body->setCharacterColor(link.first, link.count, kLinkColor);
  }

  const layout::Built parts = layout::build(table, this, layout::currentScreen(),
                                            {{"title", text(Res::getString(text_id::kPolicyTitle), kFontTitle, 60)},
                                             {"heading", heading},
                                             {"underline", underline},
                                             {"link_strip", linkStrip},
                                             {"body", body}});
  fitTitleOnRibbon(parts);
  acceptButton = parts.get<eng::MenuItemLabel>("button_accept");
  setUpButton(acceptButton, Res::getString(text_id::kAccept), 50, 5, [this](eng::Ref*) { onAcceptClick(); });
  focus.setButtons(this, {acceptButton, linkStrip});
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
  // The flag is stored and flushed before the callback runs, so the acceptance does not depend on
  // what the callback does next.
  eng::Store::instance().setBool("key_policy_x", true);
  eng::Store::instance().flush();
  // Keeps the dialog alive through the callback, which may remove it, until dismiss returns.
  eng::RefPtr<DialogPolicy> keep(this);
  if (onAccept) onAccept(this);
  dismiss();
}
