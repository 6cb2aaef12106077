/*
 * Checks how ApplicationManager keeps its stack of screens and the dialogs above them: who is on
 * top, who gets touches and keys, and when layers are built and dropped. The tests share the
 * fixture's `manager` and `log`, in which the recording screens note their life-cycle calls by
 * name. Time moves only as the tests run frames, 60 to the second, so slides and pauses are
 * checked by counting frames.
 */
#include "shell_fixture.h"

namespace {

using shell_test::RecordingScreen;
using shell_test::ShellTest;
using shell_test::TestDialog;

class ManagerTest : public ShellTest {};

TEST_F(ManagerTest, TwoDialogsCloseInOrderOverOneDimLayer) {
  auto* screen = RecordingScreen::create(&log, "s");
  manager->switchScreen(screen);
  auto* lower = TestDialog::create();
  auto* upper = TestDialog::create();
  lower->show();
  upper->show();
  EXPECT_EQ(manager->getTopNode(), upper);
  EXPECT_FALSE(lower->isKeypadEnabled());
  EXPECT_TRUE(upper->isKeypadEnabled());
  ASSERT_NE(manager->getChildByTag(ApplicationManager::kDimTag), nullptr);
  // Counted by hand, since getChildByTag would find one dim layer just as well if each dialog had
  // added its own.
  int dims = 0;
  for (eng::Node* c : manager->getChildren()) dims += c->getTag() == ApplicationManager::kDimTag;
  EXPECT_EQ(dims, 1);

  // Keys go to the top dialog alone, so closing it must hand them to the one below, while the dim
  // layer stays for that one.
  upper->dismiss();
  EXPECT_EQ(manager->getTopNode(), lower);
  EXPECT_TRUE(lower->isKeypadEnabled());
  EXPECT_NE(manager->getChildByTag(ApplicationManager::kDimTag), nullptr);
  EXPECT_EQ(screen->touchListener, nullptr);  // still switched off under the dialog

  // Only the last dialog to close takes the dim layer with it and gives the screen its touch
  // listener back.
  lower->dismiss();
  EXPECT_EQ(manager->getTopNode(), screen->getLayer());
  EXPECT_EQ(manager->getChildByTag(ApplicationManager::kDimTag), nullptr);
  EXPECT_NE(screen->touchListener, nullptr);
  EXPECT_TRUE(manager->getDialogs().empty());
}

// The application's manager lives on while a shorter-lived one comes and
// goes (a test's, say): once that one is gone, dialogs reach the
// application's again, in whichever order the two were made and destroyed.
TEST_F(ManagerTest, AManagerThatGoesHandsBackToTheOneBeforeIt) {
  ASSERT_EQ(ApplicationManager::current(), manager);
  for (bool newerGoesFirst : {true, false}) {
    SCOPED_TRACE(newerGoesFirst);
    eng::RefPtr<ApplicationManager> newer(new ApplicationManager());
    newer->release();  // the RefPtr holds the only reference
    newer->init();
    EXPECT_EQ(ApplicationManager::current(), newer.get());
    if (newerGoesFirst) {
      newer.reset();
      EXPECT_EQ(ApplicationManager::current(), manager);
      auto* dialog = TestDialog::create();
      dialog->show();
      EXPECT_EQ(manager->getTopNode(), dialog);
      dialog->dismiss();
    } else {
      // Never given init(): construction alone makes a manager the current one.
      eng::RefPtr<ApplicationManager> newest(new ApplicationManager());
      newest->release();
      EXPECT_EQ(ApplicationManager::current(), newest.get());
      // The middle one goes: the newest still runs.
      newer.reset();
      EXPECT_EQ(ApplicationManager::current(), newest.get());
      // The one before the newest is gone by now, so current() has to pass over it and land on the
      // fixture's manager.
      newest.reset();
      EXPECT_EQ(ApplicationManager::current(), manager);
    }
  }
}

TEST_F(ManagerTest, ClosingADialogBelowTheTopLeavesTheTopAlone) {
  manager->switchScreen(RecordingScreen::create(&log, "s"));
  auto* lower = TestDialog::create();
  auto* upper = TestDialog::create();
  lower->show();
  upper->show();
  // The lower dialog leaves its parent and the list, but the dim layer must stay, as the upper one
  // is still open.
  lower->dismiss();
  EXPECT_EQ(lower->getParent(), nullptr);
  ASSERT_EQ(manager->getDialogs().size(), 1u);
  EXPECT_EQ(manager->getDialogs()[0], upper);
  EXPECT_EQ(manager->getTopNode(), upper);
  EXPECT_NE(manager->getChildByTag(ApplicationManager::kDimTag), nullptr);
  // A dialog that was never shown is ignored.
  TestDialog::create()->dismiss();
  EXPECT_EQ(manager->getDialogs().size(), 1u);
}

TEST_F(ManagerTest, BackKeyClosesOnlyCancellableDialogs) {
  manager->switchScreen(RecordingScreen::create(&log, "s"));
  auto* dialog = TestDialog::create();
  dialog->setIscancel(false);
  dialog->show();
  back();
  EXPECT_EQ(manager->getDialogs().size(), 1u);
  dialog->setIscancel(true);
  manager->onBackPress();
  EXPECT_TRUE(manager->getDialogs().empty());
}

// Back finishes a screen only while another lies below it: with one screen the count stays at 1,
// with two it drops to 1, and a further press changes nothing.
TEST_F(ManagerTest, BackKeyNeverFinishesTheLastScreen) {
  auto* bottom = RecordingScreen::create(&log, "bottom");
  manager->switchScreen(bottom);
  back();
  EXPECT_EQ(manager->getScreens().size(), 1u);
  auto* top = RecordingScreen::create(&log, "top");
  manager->switchScreen(top);
  back();
  ASSERT_EQ(manager->getScreens().size(), 1u);
  EXPECT_EQ(manager->getCurrentScreen(), bottom);
  back();
  EXPECT_EQ(manager->getScreens().size(), 1u);
}

TEST_F(ManagerTest, AnimatedPushGetsNoTouchUntilTheSlideAndPauseAreOver) {
  manager->switchScreen(RecordingScreen::create(&log, "old"));
  auto* screen = RecordingScreen::create(&log, "new");
  manager->switchScreenWithAni(screen);
  EXPECT_FLOAT_EQ(screen->getLayer()->getPositionX(), -1080);
  int frame = 0;
  int firstTouchFrame = -1;
  // There is no frames() call in the loop: tap() moves time on by a frame itself, so taps and
  // frames count alike. The bound of 30 ends the loop with -1 if no touch ever arrives.
  while (frame < 30 && firstTouchFrame < 0) {
    tap();
    ++frame;
    if (screen->touches > 0) firstTouchFrame = frame;
  }
  // 0.15 s slide (9 frames) and 0.1 s pause (6 frames): the listener appears in
  // frame 15 and the first tap it can see is the next one.
  EXPECT_EQ(firstTouchFrame, 16);
  EXPECT_FLOAT_EQ(screen->getLayer()->getPositionX(), 0);
}

TEST_F(ManagerTest, AnimatedPushSlidesTheOldLayerOutAndDropsIt) {
  auto* old = RecordingScreen::create(&log, "old");
  manager->switchScreen(old);
  BaseLayer* oldLayer = old->getLayer();
  manager->switchScreenWithAni(RecordingScreen::create(&log, "new"));
  // Five frames are about 0.083 s, inside the 0.15 s slide; the next five bring it to about 0.167
  // s, past the end. `oldLayer` is read only in between, because the layer is dropped after that.
  // The old screen itself stays on the stack, without a layer.
  frames(5);
  EXPECT_GT(oldLayer->getPositionX(), 0);
  frames(5);
  EXPECT_EQ(old->getLayer(), nullptr);
  EXPECT_EQ(manager->getScreens().size(), 2u);
  EXPECT_NE(std::find(log.begin(), log.end(), "old destroyLayer"), log.end());
}

TEST_F(ManagerTest, FinishingRebuildsTheRevealedLayer) {
  auto* bottom = RecordingScreen::create(&log, "bottom");
  manager->switchScreen(bottom);
  manager->switchScreenWithAni(RecordingScreen::create(&log, "top"));
  // Enough for the slide and the pause after it, 9 + 6 = 15 frames, so the push is over before the
  // top screen is finished.
  frames(20);
  EXPECT_EQ(bottom->layersBuilt, 1);
  manager->finishCurrentScreen();
  // The new layer is there before any frame has run. It starts at 1080, the opposite side from a
  // push, which starts at -1080.
  EXPECT_EQ(bottom->layersBuilt, 2);
  EXPECT_FLOAT_EQ(bottom->getLayer()->getPositionX(), 1080);  // comes in from the right
  frames(20);
  EXPECT_FLOAT_EQ(bottom->getLayer()->getPositionX(), 0);
  EXPECT_NE(std::find(log.begin(), log.end(), "top destroy"), log.end());
  EXPECT_EQ(bottom->touches, 0);
  tap();
  EXPECT_EQ(bottom->touches, 1);
}

TEST_F(ManagerTest, ScreenWithoutTransitionsIsDestroyedAtOnce) {
  manager->switchScreen(RecordingScreen::create(&log, "bottom"));
  auto* top = RecordingScreen::create(&log, "top");
  manager->switchScreen(top);
  // Leaves only what the finish itself logs. No frame runs before the comparison, so all four
  // calls must happen inside finishCurrentScreen(), with the top torn down before the bottom is
  // built again.
  log.clear();
  manager->finishCurrentScreen();
  std::vector<std::string> expect{"top destroyLayer", "top destroy", "bottom createLayer", "bottom layerCreated"};
  EXPECT_EQ(log, expect);
}

TEST_F(ManagerTest, FinishingAScreenBelowTheTopOnlyDropsIt) {
  auto* a = RecordingScreen::create(&log, "a");
  auto* b = RecordingScreen::create(&log, "b");
  auto* c = RecordingScreen::create(&log, "c");
  manager->switchScreen(a);
  manager->switchScreen(b);
  manager->switchScreen(c);
  // Taking out the middle screen must leave its neighbours in order and the top one current.
  manager->finishScreen(b);
  ASSERT_EQ(manager->getScreens().size(), 2u);
  EXPECT_EQ(manager->getScreens()[0], a);
  EXPECT_EQ(manager->getCurrentScreen(), c);
  manager->finishScreen(b);  // no longer on the stack: ignored
  EXPECT_EQ(manager->getScreens().size(), 2u);
}

TEST_F(ManagerTest, TickReachesTheCurrentScreenEvery25Milliseconds) {
  struct Ticking : BaseScreen {
    int ticks = 0;
    void onUpdate(float) override { ++ticks; }
  };
  auto* s = new Ticking();
  s->autorelease();
  manager->switchScreen(s);
  // 60 frames are 1 s, and 1000 / 25 = 40 ticks. A frame of about 16.7 ms is shorter than a tick,
  // so the time left over has to be carried on: starting from zero after each tick would take two
  // frames per tick and give 30.
  frames(60);
  EXPECT_EQ(s->ticks, 40);
}

}  // namespace

namespace {

// Ending the application mid-slide with a dialog open: every screen is
// destroyed once, nothing below the dialog is re-enabled or rebuilt, and no
// touch or key listener is left registered.
TEST_F(ManagerTest, CloseAllTakesEverythingDownWithoutRevealingAnything) {
  auto* bottom = RecordingScreen::create(&log, "bottom");
  manager->switchScreen(bottom);
  manager->switchScreenWithAni(RecordingScreen::create(&log, "middle"));
  frames(20);
  manager->switchScreenWithAni(RecordingScreen::create(&log, "top"));
  frames(3);  // "middle" is still sliding out under "top"
  manager->addDialog(TestDialog::create());
  frames(2);
  // The first build of "bottom" is in the log already and would spoil the counts of zero below.
  log.clear();
  // Without a listener registered here, the zero at the end would prove nothing.
  ASSERT_GT(eng::EventDispatcher::instance().listenerCount(), 0u);
  manager->closeAll();
  EXPECT_TRUE(manager->getScreens().empty());
  EXPECT_TRUE(manager->getDialogs().empty());
  EXPECT_EQ(manager->getCurrentScreen(), nullptr);
  EXPECT_EQ(manager->getChildByTag(ApplicationManager::kDimTag), nullptr);
  for (const char* name : {"top", "middle", "bottom"})
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + " destroy"), 1) << name;
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("bottom createLayer")), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("middle createLayer")), 0);
  // Longer than a slide and its pause together, so a step left pending by the cut-off slide would
  // have run and registered its listener by the time of the last check.
  frames(30);
  EXPECT_EQ(eng::EventDispatcher::instance().listenerCount(), 0u);
}

}  // namespace
