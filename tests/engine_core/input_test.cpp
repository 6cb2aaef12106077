/*
 * Feeds made-up touches and keys into the director's queue and checks which listeners hear them
 * and in what order. The handlers installed by listen() append a name and phase to one shared log,
 * which the tests compare as a whole, so an extra call fails just as a lost one does. Queued input
 * is delivered by the main loop, so a frame has to run before the log is read. Listeners are asked
 * from the topmost node down, and those whose began handler returns true receive the later phases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eng/event/event_dispatcher.h"

namespace {

using eng::EventDispatcher;
using eng::EventListenerTouchOneByOne;
using eng::InputEvent;
using testing_support::EngineTest;

class InputTest : public EngineTest {
 protected:
  // A listener on `node` that logs every phase under `name`.
  EventListenerTouchOneByOne* listen(eng::Node* node, const std::string& name, bool claim, bool swallow = false) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name and the claim flag are captured by copy because the handlers run long after this
    // call has returned. The log is reached through the fixture, which outlives the touches.
    l->onTouchBegan = [=, this](eng::Touch*, eng::Event*) {
      log.push_back(name + " began");
      return claim;
    };
    l->onTouchMoved = [=, this](eng::Touch*, eng::Event*) { log.push_back(name + " moved"); };
    l->onTouchEnded = [=, this](eng::Touch*, eng::Event*) { log.push_back(name + " ended"); };
    l->onTouchCancelled = [=, this](eng::Touch*, eng::Event*) { log.push_back(name + " cancelled"); };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }
  // Runs a frame for each event, so the phases of a gesture arrive in separate frames.
  void touch(InputEvent::Kind kind, float x = 10, float y = 10) {
    eng::Director::instance().queueInput({kind, 0, {x, y}});
    frames(1);
  }
  void gesture() {
    touch(InputEvent::Kind::TouchDown);
    touch(InputEvent::Kind::TouchMove, 20, 20);
    touch(InputEvent::Kind::TouchUp, 20, 20);
  }
  std::vector<std::string> log;
};

TEST_F(InputTest, TopmostNodeIsAskedFirstAndOnlyClaimersFollowTheTouch) {
  eng::Node* back = eng::Node::create();
  eng::Node* front = eng::Node::create();
  eng::Node* frontChild = eng::Node::create();
  scene->addChild(front, 5);
  scene->addChild(back, 1);
  front->addChild(frontChild, -1);  // drawn under its parent
  listen(back, "back", true);
  listen(front, "front", false);
  listen(frontChild, "frontChild", true);
  gesture();
  // The order is the reverse of drawing: front has z 5 and comes above its own child with z -1,
  // and back with z 1 is last. front declined the touch, so it hears nothing after began.
  std::vector<std::string> expect{"front began", "frontChild began", "back began", "frontChild moved",
                                  "back moved", "frontChild ended", "back ended"};
  EXPECT_EQ(log, expect);
}

TEST_F(InputTest, SwallowingClaimHidesTheTouchFromListenersBelow) {
  eng::Node* back = eng::Node::create();
  eng::Node* front = eng::Node::create();
  scene->addChild(back);
  scene->addChild(front);  // same z, arrived later: on top
  listen(back, "back", true);
  listen(front, "front", true, true);
  gesture();
  // back would have claimed the touch, yet it does not even see began, because front both claims
  // and swallows.
  std::vector<std::string> expect{"front began", "front moved", "front ended"};
  EXPECT_EQ(log, expect);
}

TEST_F(InputTest, SeveralListenersOnOneNodeAskTheOneAddedLastFirst) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  listen(n, "first", true);
  listen(n, "second", false);
  listen(n, "third", true);
  gesture();
  // second returns false and drops out after began, while the two claimers keep their order in the
  // later phases.
  std::vector<std::string> expect{"third began", "second began", "first began", "third moved",
                                  "first moved", "third ended", "first ended"};
  EXPECT_EQ(log, expect);
}

TEST_F(InputTest, DisabledAndOffSceneListenersAreSkipped) {
  eng::Node* on = eng::Node::create();
  eng::Node* off = eng::Node::create();
  // This node has no parent to keep it alive, so the test holds it. Its listener is registered
  // like the others but stays silent because the node is not in the running scene.
  eng::RefPtr<eng::Node> detached(eng::Node::create());
  scene->addChild(on);
  scene->addChild(off);
  listen(on, "on", true);
  listen(off, "off", true)->setEnabled(false);
  listen(detached.get(), "detached", true);
  touch(InputEvent::Kind::TouchDown);
  touch(InputEvent::Kind::TouchUp);
  std::vector<std::string> expect{"on began", "on ended"};
  EXPECT_EQ(log, expect);
}

TEST_F(InputTest, CancelledTouchReachesItsClaimer) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  listen(n, "n", true);
  touch(InputEvent::Kind::TouchDown);
  touch(InputEvent::Kind::TouchCancel);
  // The cancel has ended the touch, so this move has no claimer to go to and must add nothing to
  // the log.
  touch(InputEvent::Kind::TouchMove);  // no touch is down any more
  std::vector<std::string> expect{"n began", "n cancelled"};
  EXPECT_EQ(log, expect);
}

TEST_F(InputTest, ListenerRemovedDuringDispatchIsSafe) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  auto* l = EventListenerTouchOneByOne::create();
  // The listener is unregistered while its own handler is still executing, and the handler then
  // claims the touch. The dispatcher has to finish this call and cope with the touch-up that
  // follows for a claimer it no longer lists.
  l->onTouchBegan = [&](eng::Touch*, eng::Event*) {
    EventDispatcher::instance().removeEventListener(l);
    return true;
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, n);
  touch(InputEvent::Kind::TouchDown);
  touch(InputEvent::Kind::TouchUp);
  EXPECT_FALSE(EventDispatcher::instance().hasListener(l));
}

TEST_F(InputTest, DestroyedNodeTakesItsListenersAlong) {
  // The dispatcher is a singleton that may already hold listeners, so the counts are compared with
  // this starting value.
  size_t before = EventDispatcher::instance().listenerCount();
  {
    eng::RefPtr<eng::Node> n(eng::Node::create());
    listen(n.get(), "n", true);
    EXPECT_EQ(EventDispatcher::instance().listenerCount(), before + 1);
    // create() leaves a reference in the autorelease pool. Draining it makes n the last owner, so
    // the node dies at the closing brace and not at some later frame.
    eng::AutoreleasePool::instance().drain();
  }
  EXPECT_EQ(EventDispatcher::instance().listenerCount(), before);
}

TEST_F(InputTest, KeysReachKeyboardListenersWithTheirCodes) {
  eng::Node* n = eng::Node::create();
  scene->addChild(n);
  std::vector<int> released;
  auto* k = eng::EventListenerKeyboard::create();
  k->onKeyReleased = [&](eng::KeyCode code, eng::Event*) { released.push_back(static_cast<int>(code)); };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(k, n);
  // Both events are queued before a single frame runs, so this also checks that one frame delivers
  // several events in the order they were queued.
  for (eng::KeyCode code : {eng::KeyCode::Back, eng::KeyCode::Backspace}) {
    InputEvent e{InputEvent::Kind::KeyUp};
    e.key = code;
    eng::Director::instance().queueInput(e);
  }
  frames(1);
  // Pins the numeric values of the two codes, Back as 6 and Backspace as 7, so renumbering the
  // enum breaks this test.
  EXPECT_EQ(released, (std::vector<int>{6, 7}));
}

}  // namespace
