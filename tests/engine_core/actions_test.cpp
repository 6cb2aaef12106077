/*
 * Runs actions on nodes and checks the state they leave after a known number of frames. The
 * fixture's frames() advances the director by 1/60 second a turn, so a duration of 0.1 takes 6
 * frames and one of 0.5 takes 30. The first tests pin down timing and composition, and a
 * parameterised table then checks end values from one common starting state. The rest deal with
 * stopping, reuse, and callbacks that change nodes or actions while the frame is still being
 * processed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "eng/time/actions.h"

namespace {

using eng::Node;
using eng::Vec2;
using testing_support::EngineTest;

class ActionsTest : public EngineTest {
 protected:
  // The node is put into the running scene because actions on a node outside it do not advance.
  // The scene keeps it alive, so the returned pointer may go stale once the node is removed.
  Node* node() {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
  }
};

// 0.15 seconds is 9 frames, so after 8 of them the node is at 8/9 of 90 = 80. The last step must
// hit the target exactly, hence the plain equality, and the finished action must be gone in that
// same frame.
TEST_F(ActionsTest, MoveToArrivesOnTheNinthFrame) {
  Node* n = node();
  n->runAction(eng::MoveTo::create(0.15f, {90, 0}));
  frames(8);
  EXPECT_LT(n->getPositionX(), 90);
  EXPECT_NEAR(n->getPositionX(), 80, 1e-3);
  frames(1);
  EXPECT_EQ(n->getPosition(), Vec2(90, 0));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallAfterDelayFiresInTheFrameThatCrossesIt) {
  Node* n = node();
  int firedAt = -1;
  // The callback captures this by reference and the loop below counts with it, so firedAt records
  // the frame being run. Half a second is reached in frame 30.
  int frame = 0;
  n->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::CallFunc::create([&] { firedAt = frame; })));
  for (frame = 1; frame <= 40; ++frame) frames(1);
  EXPECT_EQ(firedAt, 30);
}

TEST_F(ActionsTest, SequenceRunsPartsBackToBack) {
  Node* n = node();
  std::vector<int> order;
  n->runAction(eng::Sequence::create(eng::MoveBy::create(0.1f, {60, 0}), eng::CallFunc::create([&] { order.push_back(1); }),
                                     eng::MoveBy::create(0.1f, {0, 60}), eng::CallFunc::create([&] { order.push_back(2); })));
  frames(6);
  EXPECT_EQ(n->getPosition(), Vec2(60, 0));
  // The callback has no duration, so it runs in the same sixth frame that completes the first
  // move. The second move then needs 6 frames of its own and is at 30 after three.
  EXPECT_EQ(order, std::vector<int>{1});
  frames(3);
  EXPECT_NEAR(n->getPositionY(), 30, 1e-3);
  frames(3);
  EXPECT_EQ(n->getPosition(), Vec2(60, 60));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ActionsTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
  Node* n = node();
  n->runAction(eng::Spawn::create(eng::MoveTo::create(0.1f, {10, 0}), eng::ScaleTo::create(0.2f, 3)));
  frames(6);
  // After 6 frames the move is done while the scale is halfway from 1 to 3. The spawn ends with
  // its longer part, at frame 12.
  EXPECT_EQ(n->getPositionX(), 10);
  EXPECT_NEAR(n->getScale(), 2, 1e-3);
  frames(6);
  EXPECT_FLOAT_EQ(n->getScale(), 3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverKeepsItsPeriod) {
  Node* n = node();
  int calls = 0;
  n->runAction(eng::RepeatForever::create(
      eng::Sequence::create(eng::DelayTime::create(0.25f), eng::CallFunc::create([&] { ++calls; }))));
  frames(60);
  // A period of 0.25 seconds is 15 frames, which makes 4 calls in 60 frames. The second batch of
  // 60 would show a period that drifts from round to round.
  EXPECT_EQ(calls, 4);
  frames(60);
  EXPECT_EQ(calls, 8);
}

TEST_F(ActionsTest, RepeatRunsTheGivenNumberOfTimes) {
  Node* n = node();
  n->runAction(eng::Repeat::create(eng::RotateBy::create(0.1f, 90), 3));
  // Three turns take 18 frames. The surplus shows that no fourth turn starts, and the angle adds
  // up to 3 * 90 = 270.
  frames(30);
  EXPECT_NEAR(n->getRotation(), 270, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The action comes from a plain function pointer, so it is created inside the running test. The
// table itself is built when the tests are registered, before any fixture has reset the engine.
struct EndStateCase {
  const char* name;
  eng::Action* (*make)();
  float x, y, scaleX, rotation;
  int opacity;
};
void PrintTo(const EndStateCase& c, std::ostream* os) { *os << c.name; }

// EngineTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ActionEndState : public EngineTest, public ::testing::WithParamInterface<EndStateCase> {};

TEST_P(ActionEndState, LandsExactlyOnTheTarget) {
  const EndStateCase& c = GetParam();
  Node* n = Node::create();
  // None of these starting values is a default, so relative and absolute actions end differently
  // and a property the action should leave alone is checked too.
  n->setPosition(10, 10);
  n->setScale(2);
  n->setRotation(350);
  n->setOpacity(200);
  scene->addChild(n);
  n->runAction(c.make());
  // Twice the 30 frames the actions last, so the end value must also hold afterwards.
  frames(60);
  EXPECT_NEAR(n->getPositionX(), c.x, 1e-3) << c.name;
  EXPECT_NEAR(n->getPositionY(), c.y, 1e-3) << c.name;
  EXPECT_NEAR(n->getScaleX(), c.scaleX, 1e-4) << c.name;
  EXPECT_NEAR(n->getRotation(), c.rotation, 1e-3) << c.name;
  EXPECT_EQ(n->getOpacity(), c.opacity) << c.name;
}

// The relative rows build on the starting state: bezier by ends at (10 + 40, 10 + 50) = (50, 60)
// and scale by at 2 * 1.5 = 3. Rotation is not wrapped, so the short turn of 20 degrees from 350
// is stored as 370.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionEndState,
    ::testing::Values(
        EndStateCase{"move by", []() -> eng::Action* { return eng::MoveBy::create(0.5f, {5, -5}); }, 15, 5, 2, 350, 200},
        EndStateCase{"bezier to", []() -> eng::Action* { return eng::BezierTo::create(0.5f, {{0, 300}, {300, 0}, {40, 50}}); }, 40, 50, 2, 350, 200},
        EndStateCase{"bezier by", []() -> eng::Action* { return eng::BezierBy::create(0.5f, {{0, 300}, {300, 0}, {40, 50}}); }, 50, 60, 2, 350, 200},
        EndStateCase{"scale by", []() -> eng::Action* { return eng::ScaleBy::create(0.5f, 1.5f); }, 10, 10, 3, 350, 200},
        // rotate-to turns the short way: 350 to 10 passes through 360
        EndStateCase{"rotate to", []() -> eng::Action* { return eng::RotateTo::create(0.5f, 10); }, 10, 10, 2, 370, 200},
        EndStateCase{"fade out", []() -> eng::Action* { return eng::FadeOut::create(0.5f); }, 10, 10, 2, 350, 0},
        EndStateCase{"fade in", []() -> eng::Action* { return eng::FadeIn::create(0.5f); }, 10, 10, 2, 350, 255},
        EndStateCase{"fade to", []() -> eng::Action* { return eng::FadeTo::create(0.5f, 17); }, 10, 10, 2, 350, 17}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(ActionsTest, TagsStopOneOrAll) {
  Node* n = node();
  eng::Action* a = eng::MoveBy::create(1, {60, 0});
  a->setTag(7);
  eng::Action* b = eng::RotateBy::create(1, 60);
  b->setTag(7);
  n->runAction(a);
  n->runAction(b);
  n->runAction(eng::ScaleTo::create(1, 2));
  // Two actions share the tag. The lookup returns the one added first, stopActionByTag takes away
  // a single match, and stopAllActionsByTag the remaining one, leaving the untagged scale.
  EXPECT_EQ(n->getActionByTag(7), a);
  n->stopActionByTag(7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  n->stopAllActionsByTag(7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  n->stopAllActions();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackThatRemovesItsNodeIsSafe) {
  eng::Node* n = node();
  bool after = false;
  // Both parts are instant and would otherwise run in the same frame. The node may be destroyed by
  // the removal, so it is not used after this.
  n->runAction(eng::Sequence::create(eng::RemoveSelf::create(), eng::CallFunc::create([&] { after = true; })));
  frames(2);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // Clean-up stopped the rest of the sequence.
  EXPECT_FALSE(after);
}

TEST_F(ActionsTest, AnActionObjectCanBeRunAgain) {
  // Screens reuse the same transition actions for every slide.
  eng::RefPtr<eng::Action> slide(eng::MoveTo::create(0.15f, {0, 0}));
  Node* n = node();
  n->setPosition(-1080, 0);
  n->runAction(slide.get());
  frames(9);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  n->setPosition(1080, 0);
  // The second run has to take its start from the node's present position. After 4 of 9 frames it
  // is at 1080 * 5/9 = 600, whereas a start remembered from the first run would give a negative x.
  n->runAction(slide.get());
  frames(4);
  EXPECT_GT(n->getPositionX(), 0);
  frames(5);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
}

TEST_F(ActionsTest, ActionStartedDuringAFrameStepsFromTheNext) {
  Node* n = node();
  n->runAction(eng::CallFunc::create([n] { n->runAction(eng::MoveBy::create(0.1f, {60, 0})); }));
  frames(1);
  // The callback used up this frame, so the new move has not stepped yet. The next frame covers
  // one sixth of 60.
  EXPECT_EQ(n->getPositionX(), 0);
  frames(1);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
}

TEST_F(ActionsTest, ReleasingTheLastHoldOnANodeWhileStoppingItsActionsIsSafe) {
  // A callback that keeps its node alive: stopping the node's actions drops
  // that hold, and the node's own clean-up stops its actions again.
  bool destroyed = false;
  struct Watched : Node {
    bool* flag = nullptr;
    // Reports destruction through a flag outside the node, which can still be read once the node
    // is gone.
    ~Watched() override { *flag = true; }
  };
  Watched* n = new Watched;
  n->flag = &destroyed;
  n->runAction(
      eng::Sequence::create(eng::DelayTime::create(5), eng::CallFunc::create([keep = eng::RefPtr<Node>(n)] {})));
  n->runAction(eng::MoveBy::create(5, {60, 0}));
  // Gives up the reference that came with new. From here the RefPtr captured in the callback keeps
  // the node alive.
  n->release();
  Node* other = node();
  other->runAction(eng::MoveBy::create(0.1f, {60, 0}));
  frames(1);  // the actions now live only in the manager
  ASSERT_FALSE(destroyed);
  // Dropping the sequence frees the lambda, which frees the node, whose destructor re-enters the
  // manager for the same node. From here n dangles and only the flag may be read.
  n->stopAllActions();
  EXPECT_TRUE(destroyed);
  frames(5);
  // Shows that the manager still steps other nodes after the nested removal: 1 + 5 frames complete
  // the 0.1 second move.
  EXPECT_NEAR(other->getPositionX(), 60, 1e-3);
}

TEST_F(ActionsTest, StoppingOtherNodesDuringAFrameKeepsTheOrderOfTheRest) {
  std::vector<int> order;
  std::vector<Node*> nodes;
  for (int i = 0; i < 4; ++i) nodes.push_back(node());
  auto note = [&order](int i) { return eng::CallFunc::create([&order, i] { order.push_back(i); }); };
  // While the manager is inside node 0's callback, this cancels an action still to come in the
  // same frame and adds one to a node not yet visited. Node 1's own callback and node 3's must
  // still run in order, and the added sequence waits until the next frame, where it records 5.
  nodes[0]->runAction(eng::CallFunc::create([&] {
    order.push_back(0);
    nodes[2]->stopAllActions();
    nodes[1]->runAction(eng::Sequence::create(eng::DelayTime::create(0), eng::CallFunc::create([&order] {
      order.push_back(5);
    })));
  }));
  for (int i = 1; i < 4; ++i) nodes[i]->runAction(note(i));
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 5}));
  EXPECT_EQ(nodes[2]->getNumberOfRunningActions(), 0u);
}

}  // namespace
