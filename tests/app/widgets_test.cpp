// Press-scale buttons, toasts and the loading overlay on the fake clock.
#include <vector>

#include "app/menu_item_label_ex.h"
#include "app/my_app.h"
#include "app/progress.h"
#include "app/toast.h"
#include "eng/render/label.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellTest;

class ButtonTest : public ShellTest {
 protected:
  MenuItemLabelEx* button(float sx, float sy) {
    eng::Node* face = eng::Node::create();
    face->setContentSize({100, 50});
    MenuItemLabelEx* b = MenuItemLabelEx::create(face, [this](eng::Ref*) { ++fired; });
    b->setScale(sx, sy);
    manager->addChild(b);
    return b;
  }
  int fired = 0;
};

TEST_F(ButtonTest, GrowsWhilePressedAndReturnsToItsRestScale) {
  MenuItemLabelEx* b = button(0.9f, 1.0f);
  b->selected();
  frames(6);
  EXPECT_NEAR(b->getScaleX(), 1.08f, 1e-4);
  EXPECT_NEAR(b->getScaleY(), 1.2f, 1e-4);
  b->unselected();
  frames(6);
  EXPECT_NEAR(b->getScaleX(), 0.9f, 1e-4);
  EXPECT_NEAR(b->getScaleY(), 1.0f, 1e-4);
}

TEST_F(ButtonTest, PressDuringShrinkBackGrowsFromTheRestScale) {
  MenuItemLabelEx* b = button(0.9f, 1.0f);
  b->selected();
  frames(6);
  b->unselected();
  frames(3);  // half way back
  b->selected();
  EXPECT_FLOAT_EQ(b->restScaleX, 0.9f);
  frames(6);
  EXPECT_NEAR(b->getScaleX(), 1.08f, 1e-4);
  b->activate();
  EXPECT_FLOAT_EQ(b->getScaleX(), 0.9f);
  EXPECT_FLOAT_EQ(b->getScaleY(), 1.0f);
  EXPECT_EQ(fired, 1);
}

TEST_F(ButtonTest, DisabledButtonNeitherScalesNorFires) {
  MenuItemLabelEx* b = button(1, 1);
  b->setEnabled(false);
  b->selected();
  frames(6);
  b->activate();
  EXPECT_FLOAT_EQ(b->getScaleX(), 1);
  EXPECT_EQ(fired, 0);
}

class ToastTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Toast::resetForTests();
  }
  void TearDown() override {
    Toast::resetForTests();
    ShellTest::TearDown();
  }
  // Texts of the toasts on screen now.
  std::vector<std::string> showing() {
    std::vector<std::string> out;
    for (eng::Node* c : manager->getChildren()) {
      if (auto* t = dynamic_cast<Toast*>(c)) out.push_back(t->text);
    }
    return out;
  }
};

TEST_F(ToastTest, QueuedToastsShowOneAfterAnotherForTheirOwnTimes) {
  Toast::show(manager, "one", 1.0f);
  Toast::show(manager, "two", 0.5f);
  Toast::show(manager, "three", 2.0f);
  using V = std::vector<std::string>;
  EXPECT_EQ(showing(), V{"one"});
  frames(95);  // 1.0 s + 0.6 s of fading is 96 frames
  EXPECT_EQ(showing(), V{"one"});
  frames(1);
  EXPECT_EQ(showing(), V{"two"});
  frames(66);  // 0.5 + 0.6 s
  EXPECT_EQ(showing(), V{"three"});
  frames(156);  // 2.0 + 0.6 s
  EXPECT_TRUE(showing().empty());
  EXPECT_FALSE(Toast::mIsShowing);
}

TEST_F(ToastTest, ToastSitsAboveDialogsNearTheSafeBottom) {
  MyApp::getInstance()->safeBottom = 30;
  Toast::show(manager, "hello", 1);
  Toast* t = dynamic_cast<Toast*>(manager->getChildren().back());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getLocalZOrder(), 10000);
  EXPECT_EQ(t->getPosition(), eng::Vec2(540, 130));
  MyApp::getInstance()->safeBottom = 0;
}

TEST_F(ToastTest, LongMessageWrapsAtTheFullWidth) {
  std::string longText(120, 'W');
  for (size_t i = 8; i < longText.size(); i += 9) longText[i] = ' ';
  Toast::show(manager, longText, 1);
  Toast* t = dynamic_cast<Toast*>(manager->getChildren().back());
  ASSERT_NE(t, nullptr);
  eng::Label* label = nullptr;
  for (eng::Node* c : t->getChildren()) label = label ? label : dynamic_cast<eng::Label*>(c);
  if (!label) GTEST_SKIP() << "fonts/arial.ttf is not in the assets of this build";
  EXPECT_FLOAT_EQ(t->getContentSize().width, 1000);
  EXPECT_FLOAT_EQ(t->getContentSize().height, 90);
  EXPECT_GT(label->getStringNumLines(), 1);
  // The background is as tall as the text plus 40 and grows upwards.
  eng::Node* background = t->getChildren().front();
  EXPECT_FLOAT_EQ(background->getContentSize().height,
                  std::trunc(label->getContentSize().height * label->getScaleY() + 40));
}

class ProgressTest : public ShellTest {
 protected:
  void TearDown() override {
    Progress::hide();
    ShellTest::TearDown();
  }
  size_t overlays() {
    size_t n = 0;
    for (eng::Node* c : manager->getChildren()) n += dynamic_cast<Progress*>(c) != nullptr;
    return n;
  }
};

TEST_F(ProgressTest, ShowTwiceKeepsOneOverlayAndRestartsTheTimeout) {
  // The overlay talks to the application object; run it as the scene.
  eng::Director::instance().runWithScene(MyApp::getInstance());
  manager = MyApp::getInstance();
  Progress::show(true);
  Progress::show(true);
  EXPECT_EQ(overlays(), 1u);
  frames(60 * 10);
  Progress::show(true);  // restarts the 20 s
  frames(60 * 19);
  EXPECT_EQ(overlays(), 1u);
  frames(60 * 1 + 6);  // 20.1 s after the last show at the latest
  EXPECT_EQ(overlays(), 0u);
  EXPECT_FALSE(Progress::isShowing);
  Progress::hide();  // nothing shown: nothing happens
  EXPECT_TRUE(manager->getDialogs().empty());
}

// The spinner once sat at its holder's corner, about 122 units down-left of
// the centre.
TEST_F(ProgressTest, TheSpinnerTurnsAboutTheMiddleOfTheScreen) {
  eng::Director::instance().runWithScene(MyApp::getInstance());
  manager = MyApp::getInstance();
  Progress::show(true);
  ASSERT_NE(Progress::mInstance, nullptr);
  eng::Sprite* spinner = Progress::mInstance->spinner;
  ASSERT_NE(spinner, nullptr);
  for (int frame = 0; frame < 3; ++frame) {
    const eng::Vec2 middle = spinner->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(middle.x, 540, 0.5f);
    EXPECT_NEAR(middle.y, 960, 0.5f);
    frames(4);  // a turn of the spinner keeps its middle
  }
}

TEST(SafeInsets, ClampedAtZeroAndRaisedToTheNavigationBar) {
  struct Case {
    float originY, height;
    int nav;
    float top, bottom;
  } cases[] = {
      {0, 1920, 48, 0, 48},      // whole screen: bottom becomes the bar
      {-20, 2000, 0, 0, 0},      // past the frame: never negative
      {60, 1800, 48, 60, 60},    // inset larger than the bar stays
      {30, 1850, 30, 40, 30},    // equal to the bar: the bar
  };
  for (const Case& c : cases) {
    float top = -1, bottom = -1;
    MyApp::computeSafeInsets(c.originY, c.height, c.nav, top, bottom);
    EXPECT_FLOAT_EQ(top, c.top) << c.originY << " " << c.height;
    EXPECT_FLOAT_EQ(bottom, c.bottom) << c.originY << " " << c.height;
  }
}

}  // namespace
