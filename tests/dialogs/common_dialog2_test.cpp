// The two-button prompt: layout for short and tall messages, the buttons,
// and closing by an outside tap or the back key while cancellable.
#include <string>

#include "dialog_fixture.h"
#include "dialogs/common_dialog2.h"

namespace {

using dialog_test::DialogTest;

class CommonDialog2Test : public DialogTest {
 protected:
  // Builds the prompt without showing it. The callbacks compare the sender with last when they
  // run, not when they are made, so only a dialog from open() reports plain "first" or "second".
  CommonDialog2* make(const std::string& message) {
    return CommonDialog2::create(
        "Rate us", message, "Yes",
        [this](CommonDialog2* sender) { events.push_back(sender == last ? "first" : "first from elsewhere"); }, "No",
        [this](CommonDialog2* sender) { events.push_back(sender == last ? "second" : "second from elsewhere"); });
  }
  // Sets last before any tap can happen, then runs 18 frames so the pop-in is over and positions
  // on the screen hold still.
  CommonDialog2* open(const std::string& message) {
    last = make(message);
    last->setPosition(540, 960);
    last->show();
    seconds(0.3f);
    return last;
  }
  static std::string lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "\n" : "") + std::string("Line ") + std::to_string(i + 1);
    return s;
  }
  // The dialog of the latest open(); make() alone leaves it as it was.
  CommonDialog2* last = nullptr;
};

TEST_F(CommonDialog2Test, ShortMessageKeepsTheStandardPanel) {
  CommonDialog2* d = make("Do you enjoy playing?");
  ASSERT_NE(d->messageLabel, nullptr);
  EXPECT_LT(d->messageLabel->getContentSize().height, CommonDialog2::kTallMessage);
  // The other heights hang on this one: 733 + 100 gives the 833 panel, 733 + 82 the ribbon at 815
  // and 733 - 90 the divider at 643.
  EXPECT_FLOAT_EQ(d->top, 733);
  EXPECT_EQ(d->getContentSize(), eng::Size(771, 833));
  EXPECT_EQ(d->panel->getContentSize(), eng::Size(771, 833));
  EXPECT_EQ(d->messageLabel->getPosition(), eng::Vec2(380, 483));
  EXPECT_EQ(d->divider->getPosition(), eng::Vec2(385.5f, 643));
  EXPECT_EQ(d->ribbon->getPosition(), eng::Vec2(385.5f, 815));
  EXPECT_EQ(d->firstButton->getPosition(), eng::Vec2(570, 160));
  EXPECT_EQ(d->secondButton->getPosition(), eng::Vec2(210, 160));
  EXPECT_EQ(captionOf(d->firstButton)->getPosition(), eng::Vec2(134, 58));
  // Not shown yet, so it still has the small scale from which the pop-in grows.
  EXPECT_FLOAT_EQ(d->getScaleX(), 0.2f);
}

TEST_F(CommonDialog2Test, TwelveLineMessageMakesThePanelTaller) {
  CommonDialog2* d = make(lines(12));
  ASSERT_NE(d->messageLabel, nullptr);
  // Twelve means that no line wrapped, so the height comes from the line breaks alone.
  EXPECT_EQ(d->messageLabel->getStringNumLines(), 12);
  float h = d->messageLabel->getContentSize().height;
  ASSERT_GE(h, CommonDialog2::kTallMessage);
  // The message keeps the lowest edge of a short one (233) ...
  EXPECT_EQ(d->messageLabel->getPosition(), eng::Vec2(380, h / 2 + 233));
  // ... with the divider 10 above it and the panel's upper part above that.
  EXPECT_FLOAT_EQ(d->divider->getPositionY(), h + 233 + 76);
  // The 76 is half the divider's 132 plus the gap of 10. A message 600 high would put the divider
  // at 909, top at 999, the panel's height at 1099 and the ribbon at 1081.
  EXPECT_FLOAT_EQ(d->top, h + 233 + 76 + 90);
  EXPECT_EQ(d->getContentSize(), eng::Size(771, d->top + 100));
  EXPECT_EQ(d->ribbon->getPosition(), eng::Vec2(385.5f, d->top + 82));
  EXPECT_EQ(d->firstButton->getPosition(), eng::Vec2(570, 160));
  EXPECT_EQ(d->secondButton->getPosition(), eng::Vec2(210, 160));
}

// Whatever the length, the buttons, the message, the divider and the title
// ribbon are stacked without overlapping, inside the panel.
TEST_F(CommonDialog2Test, NothingOverlapsWhateverTheMessageLength) {
  // One line gets the standard panel and twelve the taller one, so the run of lengths crosses the
  // switch between the two layouts.
  for (int n : {1, 2, 3, 5, 7, 8, 12, 16}) {
    CommonDialog2* d = make(lines(n));
    ASSERT_NE(d->messageLabel, nullptr);
    float h = d->messageLabel->getContentSize().height;
    // The buttons are centred at 160 and taken to reach 60 above that, so the message may start at
    // 220 or higher.
    float buttonsTop = 160 + 60;
    float messageBottom = d->messageLabel->getPositionY() - h / 2;
    float messageTop = messageBottom + h;
    float dividerBottom = d->divider->getPositionY() - 132 / 2.0f;
    float dividerTop = dividerBottom + 132;
    // The ribbon is 83 high, drawn at 1.7, so half of it is 70.55. On the standard panel its lower
    // edge is 815 - 70.55 = 744.45, clear of the divider's top at 643 + 66 = 709.
    float ribbonBottom = d->ribbon->getPositionY() - 83 * 1.7f / 2;
    EXPECT_GE(messageBottom, buttonsTop) << n << " lines";
    EXPECT_GE(dividerBottom, messageTop) << n << " lines";
    EXPECT_GE(ribbonBottom, dividerTop) << n << " lines";
    // Only the ribbon's middle has to be inside; its upper half may stand out over the panel's top
    // edge, as 885.55 does over 833.
    EXPECT_LT(d->ribbon->getPositionY(), d->getContentSize().height) << n << " lines";
    EXPECT_GE(d->getContentSize().height, 833) << n << " lines";
  }
}

TEST_F(CommonDialog2Test, LongTextWrapsAtTheLineWidth) {
  std::string words;
  // The text has 450 characters and no line break, so a second line can only come from wrapping.
  for (int i = 0; i < 30; ++i) words += "wrapping words ";
  CommonDialog2* d = make(words);
  EXPECT_LE(d->messageLabel->getContentSize().width, 680);
  EXPECT_GT(d->messageLabel->getStringNumLines(), 1);
}

TEST_F(CommonDialog2Test, PopsToTheBackgroundScale) {
  // The two scales differ, so swapping them or using one for both would fail.
  app->bgScaleX = 0.95f;
  app->bgScaleY = 1.05f;
  CommonDialog2* d = open("x");
  EXPECT_FLOAT_EQ(d->getScaleX(), 0.95f);
  EXPECT_FLOAT_EQ(d->getScaleY(), 1.05f);
}

TEST_F(CommonDialog2Test, EachButtonCallsItsCallbackWithTheDialogThenCloses) {
  CommonDialog2* d = open("x");
  tapOn(d->firstButton);
  EXPECT_EQ(events, std::vector<std::string>{"first"});
  EXPECT_FALSE(shown(d));
  // A new dialog is needed since the first has closed; open() moves last to it, or its callback
  // would report "second from elsewhere".
  d = open("x");
  tapOn(d->secondButton);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(shown(d));
  EXPECT_EQ(sound.count("play click_button.mp3"), 2);

  // Empty callbacks only close.
  auto* plain = CommonDialog2::create("t", "m", "A", nullptr, "B", nullptr);
  plain->setPosition(540, 960);
  plain->show();
  seconds(0.3f);
  tapOn(plain->firstButton);
  EXPECT_FALSE(shown(plain));
}

TEST_F(CommonDialog2Test, CallbackMayOpenTheNextPrompt) {
  CommonDialog2* next = nullptr;
  auto* d = CommonDialog2::create(
      "t", "m", "A",
      [&](CommonDialog2*) {
        next = CommonDialog2::create("t2", "m2", "A", nullptr, "B", nullptr);
        next->show();
      },
      "B", nullptr);
  d->show();
  seconds(0.3f);
  tapOn(d->firstButton);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(shown(d));
  EXPECT_TRUE(shown(next));
  EXPECT_EQ(app->getTopNode(), next);
  EXPECT_TRUE(dimmed());
}

TEST_F(CommonDialog2Test, OutsideTapAndBackKeysCloseWithoutACallbackWhileCancellable) {
  struct Case {
    const char* way;
    bool cancellable, closes;
  } cases[] = {
      {"outside", true, true},       {"outside", false, false}, {"back", true, true},
      {"back", false, false},        {"backspace", true, true}, {"backspace", false, false},
      {"inside", true, false},       {"out then in", true, false}, {"in then out", true, false},
  };
  for (const Case& c : cases) {
    CommonDialog2* d = open("Short message");
    d->setIscancel(c.cancellable);
    std::string way = c.way;
    // Screen point (540, 100) lies below the panel, whose lower edge is near 543. The inside point
    // is taken in the dialog's own units, above the buttons at 160, so tapping it presses neither.
    eng::Vec2 outside{540, 100}, inside = d->convertToWorldSpace({385, 600});
    if (way == "outside") tap(outside);
    if (way == "inside") tap(inside);
    // Only the key's release is sent, and that alone must close the dialog.
    if (way == "back") key(eng::KeyCode::Back);
    if (way == "backspace") key(eng::KeyCode::Backspace);
    // A touch that crosses the panel's edge either way must not close it: both the press and the
    // release have to be outside.
    if (way == "out then in") {
      touch(eng::InputEvent::Kind::TouchDown, outside);
      touch(eng::InputEvent::Kind::TouchMove, inside);
      touch(eng::InputEvent::Kind::TouchUp, inside);
    }
    if (way == "in then out") {
      touch(eng::InputEvent::Kind::TouchDown, inside);
      touch(eng::InputEvent::Kind::TouchMove, outside);
      touch(eng::InputEvent::Kind::TouchUp, outside);
    }
    EXPECT_EQ(shown(d), !c.closes) << way << (c.cancellable ? " cancellable" : "");
    // Clears away a dialog that rightly stayed open, so the next case starts with none on the
    // screen.
    if (shown(d)) d->dismiss();
  }
  // Checked once after the loop, as events and sounds gather over all the cases: no way of closing
  // here may run a callback or click.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sound.count("play click_button.mp3"), 0);
}

// Enter or Space presses the default (first) button; the first Tab or arrow
// only shows the focus, the next ones move it, round from the last to the
// first; the mouse moving hides the ring and Enter still presses what it
// was on.
TEST_F(CommonDialog2Test, KeysMoveAVisibleFocusAndPressTheFocusedButton) {
  using K = eng::KeyCode;
  // In "tab moves" the first Tab shows the ring on the first button, the second moves it and Enter
  // presses the second. Three Shift-Tabs show it, go round to the second and come back to the
  // first.
  struct Case {
    const char* name;
    std::vector<K> keys;
    const char* pressed;
  } cases[] = {
      {"enter", {K::Enter}, "first"},
      {"space", {K::Space}, "first"},
      {"tab shows only", {K::Tab, K::Enter}, "first"},
      {"tab moves", {K::Tab, K::Tab, K::Enter}, "second"},
      {"arrows move", {K::Right, K::Down, K::Space}, "second"},
      {"left goes back round", {K::Left, K::Left, K::Enter}, "second"},
      {"shift-tab", {K::TabBack, K::TabBack, K::TabBack, K::Enter}, "first"},
  };
  for (const Case& c : cases) {
    events.clear();
    CommonDialog2* d = open("x");
    const eng::Node* ring = nullptr;
    for (K k : c.keys) {
      if (k == K::Enter || k == K::Space) {
        // Looked up before the pressing key goes out, because that key closes the dialog. Cases of
        // a single key never asked for the ring, so it is not required there.
        ring = d->getChildByName("key_focus");
        if (c.keys.size() > 1) {
          ASSERT_NE(ring, nullptr) << c.name;
          EXPECT_TRUE(ring->isVisible()) << c.name;
        }
      }
      press(k);
    }
    EXPECT_EQ(events, std::vector<std::string>{c.pressed}) << c.name;
    EXPECT_FALSE(shown(d)) << c.name;
  }

  events.clear();
  CommonDialog2* d = open("x");
  press(K::Tab);
  press(K::Tab);
  ASSERT_NE(d->getChildByName("key_focus"), nullptr);
  // The pointer is far from both buttons, so it hides the ring without choosing another button,
  // and Enter must still find the second.
  touch(eng::InputEvent::Kind::PointerMove, {10, 10});
  EXPECT_FALSE(d->getChildByName("key_focus")->isVisible()) << "the mouse hides the ring";
  press(K::Enter);
  EXPECT_EQ(events, std::vector<std::string>{"second"});
}

}  // namespace
