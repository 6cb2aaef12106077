// The policy dialog: only "ACCEPT" closes it; the heading opens the policy;
// two phrases of the body are drawn in the link colour.
#include <string>

#include "net/settings.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_policy.h"
#include "dialogs/policy_links.h"

namespace {

using dialog_test::DialogTest;

// Opens the policy dialog over the plain screen and checks its stored answer, link, text colours
// and layout. The accept callback and the recorded host calls write to the same events list, so
// one comparison shows both what happened and that nothing else did. Answers are read back from
// the store under key_policy_x. Tests that change the build settings or the resource language put
// them back, since both outlive a single test.
class PolicyTest : public DialogTest {
 protected:
  DialogPolicy* open() {
    DialogPolicy* d = DialogPolicy::create([this](DialogPolicy* sender) {
      // Runs on the accept tap, by which time accepted has been set below; it tells whether the
      // dialog passes itself as the sender.
      events.push_back(sender == accepted ? "accept from the dialog" : "accept from elsewhere");
    });
    accepted = d;
    d->show();
    // 18 frames, enough for the opening animation to end before a test taps or measures.
    seconds(0.3f);
    return d;
  }
  DialogPolicy* accepted = nullptr;
};

TEST_F(PolicyTest, AcceptStoresTheAnswerCallsBackAndCloses) {
  // Shows that the tap below, not an earlier value, is what makes the key true.
  EXPECT_FALSE(eng::Store::instance().getBool("key_policy_x", false));
  DialogPolicy* d = open();
  tapOn(d->acceptButton);
  EXPECT_TRUE(eng::Store::instance().getBool("key_policy_x", false));
  EXPECT_EQ(events, std::vector<std::string>{"accept from the dialog"});
  EXPECT_EQ(sound.calls, std::vector<std::string>{"play click_button.mp3"});
  EXPECT_FALSE(shown(d));
  EXPECT_FALSE(dimmed());
}

TEST_F(PolicyTest, BackKeyTapsOutsideAndTheManagersRuleLeaveItOpen) {
  DialogPolicy* d = open();
  // key() sends only the release, so the dialog has to ignore that event by itself.
  key(eng::KeyCode::Back);
  key(eng::KeyCode::Backspace);
  // The panel is 875 high around y 960 and covers about 522 to 1398, so 100 lies below it and 1850
  // above it.
  tap({540, 100});
  tap({540, 1850});
  // Goes to the manager directly, past the key events.
  app->onBackPress();
  EXPECT_TRUE(shown(d));
  EXPECT_FALSE(eng::Store::instance().getBool("key_policy_x", false));
  EXPECT_TRUE(events.empty());
}

TEST_F(PolicyTest, HeadingOpensThePolicyAddressAndStaysOpen) {
  // The policy page lives on the content server the game uses, reached the
  // way the game reaches it, unless the build names another address.
  struct Case {
    const char* scheme;
    const char* host;
    int port;
    const char* configured;
    const char* opened;
  };
  const Case cases[] = {
      {"http", "127.0.0.1", 7982, "", "http://127.0.0.1:7982/policy/privacy.html"},
      {"https", "game.example", 443, "", "https://game.example:443/policy/privacy.html"},
      {"http", "127.0.0.1", 7982, "https://elsewhere.example/p.html", "https://elsewhere.example/p.html"},
  };
  // The settings are shared by the whole process. Nothing after the first change can leave the
  // test early by an ASSERT, so the restore below the loop is reached.
  const BuildSettings saved = buildSettings();
  DialogPolicy* d = open();
  ASSERT_NE(d->heading, nullptr);
  eng::Size s = d->heading->getContentSize();
  for (const Case& k : cases) {
    // The dialog is already open when the settings change, so the address has to be put together
    // at the tap, not when the dialog is built.
    buildSettings().contentScheme = k.scheme;
    buildSettings().primaryHost = k.host;
    buildSettings().contentPort = k.port;
    buildSettings().privacyPolicyUrl = k.configured;
    // Anywhere on the heading, from its left to its right end.
    for (float fx : {0.1f, 0.5f, 0.9f}) {
      events.clear();
      tap(d->heading->convertToWorldSpace({s.width * fx, s.height / 2}));
      EXPECT_EQ(events, std::vector<std::string>{std::string("openWeb ") + k.opened}) << fx;
    }
  }
  buildSettings() = saved;
  EXPECT_EQ(sound.count("play click_button.mp3"), 3 * static_cast<int>(std::size(cases)));
  EXPECT_TRUE(shown(d));
}

TEST_F(PolicyTest, BodyHighlightsTheTwoLinkPhrases) {
  DialogPolicy* d = open();
  ASSERT_NE(d->body, nullptr);
  const std::string& text = d->body->getString();
  // The label holds the text as takeMarks leaves it, so the indexes below count characters without
  // the marks.
  ASSERT_EQ(text, policy_links::takeMarks(Res::getString(11)).text);
  // The packaged body is plain ASCII, so characters are bytes here.
  EXPECT_EQ(text.substr(48, 14), "Privacy Policy");
  EXPECT_EQ(text.substr(76, 13), "Terms of Play");
  const eng::Color4B link = DialogPolicy::kLinkColor;
  const eng::Color4B plain = eng::Color4B{255, 255, 255, 255};
  // The indexes sit on both sides of each phrase's ends: 48 + 14 colours 48 to 61, and 76 + 13
  // colours 76 to 88, so 47, 62, 75 and 89 stay plain.
  struct Case {
    size_t index;
    bool highlighted;
  } cases[] = {{0, false},  {47, false}, {48, true},  {55, true},  {61, true}, {62, false},
               {75, false}, {76, true},  {88, true},  {89, false}, {120, false}};
  for (const Case& c : cases) EXPECT_EQ(d->body->getCharacterColor(c.index), c.highlighted ? link : plain) << c.index;
  // From x 50, a width of 740 ends at 790 and leaves the same 50 margin on the right of the 840
  // panel.
  EXPECT_LE(d->body->getContentSize().width, 740);
  EXPECT_EQ(d->body->getAnchorPoint(), eng::Vec2(0, 1));
  EXPECT_EQ(d->body->getPosition(), eng::Vec2(50, 725));
}

// The body grows down from its top; however long it is in either language,
// it ends above the heading instead of running over it.
TEST_F(PolicyTest, BodyEndsAboveTheHeading) {
  struct Case {
    int language;
    const char* body;  // null: the packaged text
    bool fullSize;
  } cases[] = {{0, nullptr, false}, {1, nullptr, false}, {0, "Short body.", true}};
  for (const Case& c : cases) {
    Res::initRes(c.language);
    Res::getInstance()->joinSoundThread();
    // Replaced after initRes, which loads the table, and before create, which reads it.
    if (c.body) Res::getInstance()->stringTable[11] = c.body;
    DialogPolicy* d = DialogPolicy::create(nullptr);
    ASSERT_NE(d->body, nullptr);
    ASSERT_NE(d->heading, nullptr);
    // The body is anchored at its top left, so its full height is subtracted; the heading is
    // placed by its middle, so only half its height is added.
    float bodyBottom = d->body->getPositionY() - d->body->getContentSize().height;
    float headingTop = d->heading->getPositionY() + d->heading->getContentSize().height / 2;
    EXPECT_GT(bodyBottom, headingTop) << "language " << c.language;
    // 57 is the size a short text keeps; both packaged texts have to come out smaller to fit.
    EXPECT_EQ(d->body->getFontSize() == 57, c.fullSize) << "language " << c.language;
    if (!c.body) EXPECT_EQ(d->body->getCharacterColor(48), DialogPolicy::kLinkColor);
  }
  // Resources are loaded once for the suite, so the language and the replaced text would otherwise
  // carry over into later tests.
  Res::initRes(0);
  Res::getInstance()->joinSoundThread();
}

TEST_F(PolicyTest, LayoutAndPop) {
  // Set before the dialog is made, and unequal so that swapped axes would show.
  app->bgScaleX = 0.9f;
  app->bgScaleY = 1.2f;
  DialogPolicy* d = open();
  EXPECT_EQ(d->getContentSize(), eng::Size(840, 875));
  EXPECT_EQ(d->getPosition(), eng::Vec2(540, 960));
  EXPECT_FLOAT_EQ(d->getScaleX(), 0.9f);
  EXPECT_FLOAT_EQ(d->getScaleY(), 1.2f);
  EXPECT_EQ(d->acceptButton->getPosition(), eng::Vec2(420, 137.5f));
  ASSERT_NE(captionOf(d->acceptButton), nullptr);
  EXPECT_EQ(captionOf(d->acceptButton)->getString(), "ACCEPT");
  ASSERT_NE(d->heading, nullptr);
  EXPECT_EQ(d->heading->getString(), Res::getString(10));
  EXPECT_EQ(d->heading->getPosition(), eng::Vec2(420, 337.5f));
  EXPECT_EQ(d->heading->getTextColor(), DialogPolicy::kLinkColor);
  EXPECT_FLOAT_EQ(d->linkStrip->getContentSize().width, d->heading->getContentSize().width);
  EXPECT_FLOAT_EQ(d->linkStrip->getContentSize().height, 70);
}

}  // namespace
