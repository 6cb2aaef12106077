/*
 * Checks how a screen and its layer share control of input: enable and disable requests, touch and
 * key listeners, and how far a request travels down the node tree. A request made before a screen
 * has a layer waits in pendingControl until setLayer applies it to the menus and clears it. Other
 * tests cover the transition actions, which are kept until onDestroy, and the reach of a layer's
 * opacity. The tests work on bare screens or put them into the running manager when listeners must
 * be live.
 */
#include "eng/ui/menu.h"
#include "shell_fixture.h"

namespace {

using shell_test::RecordingScreen;
using shell_test::ShellTest;

class ScreenTest : public ShellTest {
 protected:
  // A menu inside `depth` plain nodes below `parent`.
  eng::Menu* nestedMenu(eng::Node* parent, int depth) {
    // parent moves down one node per turn, so the menu ends up depth + 1 levels below the starting
    // node; depth 0 makes it a direct child.
    for (int i = 0; i < depth; ++i) {
      eng::Node* n = eng::Node::create();
      parent->addChild(n);
      parent = n;
    }
    eng::Menu* menu = eng::Menu::create();
    parent->addChild(menu);
    return menu;
  }
};

TEST_F(ScreenTest, PendingEnableIsAppliedByTheNextLayer) {
  auto* screen = RecordingScreen::create(&log, "s");
  screen->enableControl();
  EXPECT_EQ(screen->pendingControl, 1);
  BaseLayer* layer = BaseLayer::create();
  eng::Menu* menu = nestedMenu(layer, 0);
  // Switched off by hand, so that only the waiting request can turn it on again.
  menu->setEnabled(false);
  screen->setLayer(layer);
  EXPECT_TRUE(menu->isEnabled());
  EXPECT_NE(screen->touchListener, nullptr);
  EXPECT_NE(screen->keyListener, nullptr);
  EXPECT_EQ(screen->pendingControl, 0);
}

TEST_F(ScreenTest, PendingDisableSilencesMenusButTheLayerStillGetsInput) {
  auto* screen = RecordingScreen::create(&log, "s");
  screen->disableControl();
  BaseLayer* layer = BaseLayer::create();
  eng::Menu* menu = nestedMenu(layer, 1);
  screen->setLayer(layer);
  EXPECT_FALSE(menu->isEnabled());
  EXPECT_EQ(screen->touchListener, nullptr);
  // The request was used up by setLayer, so the layer's arrival registers input again.
  screen->onLayerCreated();
  EXPECT_NE(screen->touchListener, nullptr);
  EXPECT_TRUE(screen->keypadEnabled);
  // Registering input again does not bring the menus back; they stay as the request left them.
  EXPECT_FALSE(menu->isEnabled());
}

TEST_F(ScreenTest, ListenersAreCreatedOnceHoweverOftenTheyAreAskedFor) {
  auto* screen = RecordingScreen::create(&log, "s");
  manager->switchScreen(screen);
  // The switch has already registered both listeners, so this count is the baseline for the calls
  // below.
  size_t count = eng::EventDispatcher::instance().listenerCount();
  screen->setKeyPadEnable(true);
  screen->setKeyPadEnable(true);
  screen->registerTouch();
  screen->registerTouch();
  EXPECT_EQ(eng::EventDispatcher::instance().listenerCount(), count);
  screen->setKeyPadEnable(false);
  screen->unRegisterTouch();
  // One touch and one key listener are gone.
  EXPECT_EQ(eng::EventDispatcher::instance().listenerCount(), count - 2);
}

TEST_F(ScreenTest, TransitionActionsAreMadeOnceUntilDestroy) {
  auto* screen = RecordingScreen::create(&log, "s");
  screen->createAni();
  eng::Action* first = screen->aniShow;
  ASSERT_NE(first, nullptr);
  screen->createAni();
  EXPECT_EQ(screen->aniShow, first);
  EXPECT_EQ(screen->aniList.size(), 4u);
  screen->onDestroy();
  EXPECT_EQ(screen->aniShow, nullptr);
  screen->createAni();
  EXPECT_NE(screen->aniShow, nullptr);
  // Still four and not eight, so onDestroy also emptied the list.
  EXPECT_EQ(screen->aniList.size(), 4u);
}

TEST_F(ScreenTest, SetControlReachesSevenLevelsDownAndNoFurther) {
  BaseLayer* layer = BaseLayer::create();
  eng::Menu* deepest = nestedMenu(layer, 6);   // seventh level below the layer
  eng::Menu* tooDeep = nestedMenu(layer, 7);   // eighth level
  layer->disableControl();
  EXPECT_FALSE(deepest->isEnabled());
  EXPECT_TRUE(tooDeep->isEnabled());
}

TEST_F(ScreenTest, LayerOpacityReachesDirectChildrenOnly) {
  BaseLayer* layer = BaseLayer::create();
  eng::Node* child = eng::Node::create();
  eng::Node* grandchild = eng::Node::create();
  layer->addChild(child);
  child->addChild(grandchild);
  layer->setOpacity(100);
  EXPECT_EQ(layer->getOpacity(), 100);
  EXPECT_EQ(child->getOpacity(), 100);
  EXPECT_EQ(grandchild->getOpacity(), 255);
}

TEST_F(ScreenTest, RemovingTheLayerFromTheSceneRemovesTheScreensListeners) {
  auto* screen = RecordingScreen::create(&log, "s");
  manager->switchScreen(screen);
  ASSERT_NE(screen->touchListener, nullptr);
  // The layer is taken out through the manager, behind the screen's back, yet the screen must
  // still drop its listeners.
  manager->removeChild(screen->getLayer(), true);
  EXPECT_EQ(screen->touchListener, nullptr);
  EXPECT_EQ(screen->keyListener, nullptr);
  EXPECT_FALSE(screen->keypadEnabled);
}

}  // namespace
