/*
 * Builds small node trees under a running scene and checks how they are ordered, how nodes enter
 * and leave, and how points map between node and world space. Changes to the tree take effect at
 * once, so those tests read the result straight after the call. Frames are run where actions or
 * scheduled callbacks have to advance, or to see that they do not. The transform cases come from a
 * table and are checked in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eng/scene/layer.h"
#include "eng/time/actions.h"

namespace {

using eng::Node;
using eng::Vec2;
using testing_support::EngineTest;

class NodeTest : public EngineTest {};

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  Node* d = Node::create();
  scene->addChild(a, 1);
  scene->addChild(b, -1);
  scene->addChild(c, 1);
  scene->addChild(d, 0);
  // Sorts explicitly so that the child list is in its final order before it is read. By z that is
  // b (-1), d (0), then a and c, which share 1 and keep their order of arrival.
  scene->sortAllChildren();
  std::vector<Node*> expect{b, d, a, c};
  EXPECT_EQ(scene->getChildren(), expect);
  // Re-ordering counts as a new arrival within the same z.
  a->setLocalZOrder(1);
  scene->sortAllChildren();
  expect = {b, d, c, a};
  EXPECT_EQ(scene->getChildren(), expect);
}

TEST_F(NodeTest, EnterExitHooksAndExitCallback) {
  std::vector<std::string> calls;
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  parent->setOnEnterCallback([&] { calls.push_back("parent enter"); });
  child->setOnEnterCallback([&] { calls.push_back("child enter"); });
  parent->setOnExitCallback([&] { calls.push_back("parent exit"); });
  child->setOnExitCallback([&] { calls.push_back("child exit"); });
  EXPECT_FALSE(child->isRunning());
  // Adding to a running scene enters the whole subtree immediately, parent before child. Leaving
  // goes the other way round, so a child exits while its parent is still running.
  scene->addChild(parent);
  EXPECT_TRUE(child->isRunning());
  parent->removeFromParent();
  EXPECT_FALSE(child->isRunning());
  std::vector<std::string> expect{"parent enter", "child enter", "child exit", "parent exit"};
  EXPECT_EQ(calls, expect);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndSchedules) {
  // The extra reference keeps the node alive after its removal, so it can still be asked about its
  // actions and schedules.
  eng::RefPtr<Node> n(Node::create());
  scene->addChild(n.get());
  int ticks = 0;
  // An interval of 0 means a call every frame, so two frames give two ticks.
  n->schedule([&](float) { ++ticks; }, 0, "tick");
  n->runAction(eng::MoveBy::create(1, {100, 0}));
  frames(2);
  EXPECT_EQ(ticks, 2);
  n->removeFromParentAndCleanup(true);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(n->isScheduled("tick"));
  frames(2);
  EXPECT_EQ(ticks, 2);

  // Without clean-up the work only pauses, and resumes on re-entry.
  eng::RefPtr<Node> m(Node::create());
  scene->addChild(m.get());
  m->runAction(eng::MoveBy::create(1, {60, 0}));
  frames(1);
  m->removeFromParentAndCleanup(false);
  frames(5);
  // The move covers 60 units in 60 frames, one per frame. The five frames outside the scene add
  // nothing, and the first one after re-entry brings it to 2.
  EXPECT_NEAR(m->getPositionX(), 1, 1e-3);
  scene->addChild(m.get());
  frames(1);
  EXPECT_NEAR(m->getPositionX(), 2, 1e-3);
}

TEST_F(NodeTest, ActionsOnANodeOutsideTheSceneWaitForIt) {
  eng::RefPtr<Node> n(Node::create());
  n->runAction(eng::MoveTo::create(0.1f, {10, 10}));
  // More than the 6 frames the move lasts, so it would have finished here if time counted outside
  // the scene. After entry it still needs its full 6 frames.
  frames(10);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  scene->addChild(n.get());
  frames(6);
  EXPECT_EQ(n->getPosition(), Vec2(10, 10));
}

// One row of the transform table. The node is always 40 by 20 at (10, 10) inside a parent at (100,
// 200), so its position is (110, 210) in the world, and local is the point expected to land on
// world.
struct TransformCase {
  const char* name;
  Vec2 anchor;
  bool ignoreAnchor;
  float scale, rotation;
  Vec2 local, world;
};
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class NodeTransform : public EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, NodeToWorldAndBack) {
  const TransformCase& c = GetParam();
  Node* parent = Node::create();
  parent->setPosition(100, 200);
  Node* n = Node::create();
  n->setContentSize({40, 20});
  n->setAnchorPoint(c.anchor);
  n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
  n->setPosition(10, 10);
  n->setScale(c.scale);
  n->setRotation(c.rotation);
  parent->addChild(n);
  scene->addChild(parent);
  Vec2 w = n->convertToWorldSpace(c.local);
  EXPECT_NEAR(w.x, c.world.x, 1e-3);
  EXPECT_NEAR(w.y, c.world.y, 1e-3);
  // Takes the computed world point back through the inverse, so it must return to the local point
  // it started from.
  Vec2 back = n->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, c.local.x, 1e-3);
  EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// Subtract the anchor offset, scale, turn, then add the position. For scaled_twice, (40, 20) -
// (20, 10) = (20, 10) doubles to (40, 20) and lands on (150, 230). For quarter_turn, (40, 10) -
// (20, 10) = (20, 0) turns to (0, -20) and lands on (110, 190).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(
        // anchor at the origin: local (0,0) sits on the position
        TransformCase{"anchor_at_origin", {0, 0}, false, 1, 0, {0, 0}, {110, 210}},
        // centred anchor: the centre sits on the position
        TransformCase{"centred_anchor", {0.5f, 0.5f}, false, 1, 0, {20, 10}, {110, 210}},
        // ignoring the anchor: the origin sits on the position whatever the anchor
        TransformCase{"anchor_ignored", {0.5f, 0.5f}, true, 1, 0, {0, 0}, {110, 210}},
        // scale 2 about the centre
        TransformCase{"scaled_twice", {0.5f, 0.5f}, false, 2, 0, {40, 20}, {150, 230}},
        // 90 degrees clockwise about the centre: +x of the node points down
        TransformCase{"quarter_turn", {0.5f, 0.5f}, false, 1, 90, {40, 10}, {110, 190}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, BoundingBoxIsInParentSpace) {
  Node* n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 100);
  n->setScale(2);
  // Scaling makes the box 200 by 100. The centred anchor keeps its middle on (200, 100), so the
  // lower left corner is (200 - 100, 100 - 50) = (100, 50).
  eng::Rect r = n->getBoundingBox();
  EXPECT_FLOAT_EQ(r.origin.x, 100);
  EXPECT_FLOAT_EQ(r.origin.y, 50);
  EXPECT_FLOAT_EQ(r.size.width, 200);
  EXPECT_FLOAT_EQ(r.size.height, 100);
}

TEST_F(NodeTest, ExitCallbackMayRemoveSiblings) {
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  // Takes a sibling out while removeAllChildren is still working through the same child list, so
  // that loop must tolerate the list shrinking under it.
  a->setOnExitCallback([&] { b->removeFromParent(); });
  scene->removeAllChildren();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // Runs the loop once more so that a leftover reference to either removed node would show up
  // here.
  frames(1);
}

}  // namespace
