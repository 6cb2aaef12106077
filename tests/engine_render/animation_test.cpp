// Frame animation on the fake clock, and draw-node shapes on screen.
#include <set>

#include "eng/render/animation.h"
#include "eng/render/draw_node.h"
#include "eng/render/sprite.h"
#include "eng/time/action.h"
#include "support.h"

using namespace eng;

namespace {

class AnimationTest : public render_test::DrawTest {
 protected:
  // Four frames of one strip: frame k is the 10 × 10 square k.
  Animation* strip(float delay, unsigned loops = 1) {
    // The integer division gives each square one flat red: 20, 80, 140 and 200 from left to right.
    Texture* t = render_test::cachedPicture("test/strip.png", 40, 10, [](int x, int) {
      return Color4B{static_cast<uint8_t>(60 * (x / 10) + 20), 0, 0, 255};
    });
    std::vector<SpriteFrame*> frames;
    for (int k = 0; k < 4; ++k) frames.push_back(SpriteFrame::createWithTexture(t, Rect(10.0f * k, 0, 10, 10)));
    return Animation::create(frames, delay, loops);
  }
  // Reads the frame back from the left edge of the texture rectangle, so 30 means frame 3. It
  // doesn't look at which texture is shown.
  int shownFrame(Sprite* s) const { return static_cast<int>(s->getTextureRect().minX() / 10); }
};

TEST_F(AnimationTest, FramesChangeOnTheirTicks) {
  Sprite* s = Sprite::create();
  scene_->addChild(s);
  Animation* a = strip(0.1f);
  EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
  s->runAction(Animate::create(a));
  // Frame k shows from k × 0.1 s on; the clock moves in 1/60 s steps.
  std::vector<int> seen;
  for (int f = 0; f < 30; ++f) {
    frame();
    seen.push_back(shownFrame(s));
  }
  // After frame f, (f + 1) / 60 s have passed.
  const int want[][2] = {{0, 0}, {4, 0}, {5, 1}, {10, 1}, {11, 2}, {16, 2}, {17, 3}, {23, 3}};
  // The pairs sit on both sides of each change. After frame 4, 5/60 = 0.083 s have passed and
  // frame 0 still shows; after frame 5 it is exactly 0.1 s, and frame 1 must already be there.
  for (const auto& w : want) EXPECT_EQ(seen[static_cast<size_t>(w[0])], w[1]) << "after frame " << w[0];
  EXPECT_EQ(seen[29], 3) << "the last frame stays";
  EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(s->getContentSize(), Size(10, 10));
}

TEST_F(AnimationTest, RepeatForeverCyclesAndRestoreBringsTheOldFrameBack) {
  Sprite* s = Sprite::create();
  scene_->addChild(s);
  // One round takes 4/24 s, or 10 ticks, so the 60 ticks below make six rounds. Each picture lasts
  // 2.5 ticks, long enough to be seen.
  s->runAction(RepeatForever::create(Animate::create(strip(1.0f / 24))));
  std::set<int> seen;
  for (int f = 0; f < 60; ++f) {
    frame();
    seen.insert(shownFrame(s));
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(s->getNumberOfRunningActions(), 1u);

  Texture* other = render_test::cachedPicture("test/other.png", 8, 8, [](int, int) { return Color4B{1, 2, 3, 255}; });
  Sprite* r = Sprite::createWithTexture(other);
  scene_->addChild(r);
  // Two loops of 4 × 0.05 s last 0.4 s, or 24 ticks: after 3 ticks the strip is showing, and 40
  // more are well past the end.
  Animation* a = strip(0.05f, 2);
  a->setRestoreOriginalFrame(true);
  r->runAction(Animate::create(a));
  frames(3);
  EXPECT_NE(r->getTexture(), other);
  frames(40);
  EXPECT_EQ(r->getTexture(), other);
  EXPECT_EQ(r->getContentSize(), Size(8, 8));
}

TEST_F(AnimationTest, EmptyOrMissingFramesDoNothingHarmful) {
  // Has to exist before the load below fails, or the message would be missed.
  render_test::LogCapture log;
  Animation* a = Animation::create();
  a->addSpriteFrameWithFile("no/such/frame.png");
  EXPECT_EQ(a->frameCount(), 0u);
  EXPECT_TRUE(log.contains("no/such/frame.png"));
  Sprite* s = Sprite::create();
  scene_->addChild(s);
  // With no frames the duration is zero; the test passes if the ticks run through.
  s->runAction(Animate::create(a));
  frames(3);
  EXPECT_EQ(Animate::create(nullptr), nullptr);
  // Not a sprite: left alone.
  Node* n = Node::create();
  scene_->addChild(n);
  n->runAction(Animate::create(strip(0.1f)));
  frames(3);
}

TEST_F(AnimationTest, DrawNodeShapesFillTheirArea) {
  DrawNode* d = DrawNode::create(2);
  // Drawn first, so it darkens what lies behind the node but not the shapes added after it.
  d->drawSolidRect({0, 0}, {1080, 1920}, Color4F{0, 0, 0, 0.82f});
  d->drawSolidRect({100, 100}, {300, 200}, Color4F{1, 0, 0, 1});
  d->drawLine({100, 500}, {500, 500}, Color4F{0, 1, 0, 1});
  d->drawRect({600, 600}, {800, 800}, Color4F{0, 0, 1, 1});
  d->drawDot({900, 300}, 40, Color4F{1, 1, 0, 1});
  d->drawPolygon({{100, 900}, {300, 900}, {200, 1100}}, Color4F{1, 0, 1, 1}, 0, Color4F{});
  // Under the dim layer: a white sheet, dimmed to 18 %.
  auto* back = DrawNode::create();
  back->drawSolidRect({0, 1500}, {1080, 1920}, Color4F{1, 1, 1, 1});
  // Added before `d`, so the sheet is drawn beneath it.
  scene_->addChild(back);
  scene_->addChild(d);
  frame();
  shot("draw_node");
  EXPECT_TRUE(render_test::near(at(200, 150), {255, 0, 0, 255}, 1));
  EXPECT_TRUE(render_test::near(at(300, 500), {0, 255, 0, 255}, 1)) << "a 2-unit line covers its path";
  EXPECT_TRUE(render_test::near(at(300, 503), {0, 0, 0, 255}, 0)) << "and not more";
  EXPECT_TRUE(render_test::near(at(600, 700), {0, 0, 255, 255}, 1));
  EXPECT_TRUE(render_test::near(at(700, 700), {0, 0, 0, 255}, 0)) << "an outline leaves its inside alone";
  EXPECT_TRUE(render_test::near(at(900, 300), {255, 255, 0, 255}, 1));
  // 25 units off on both axes is about 35.4 from the centre, inside the radius of 40. The point
  // (940, 340) is about 56.6 away, though still on the corner of the square around the dot.
  EXPECT_TRUE(render_test::near(at(925, 325), {255, 255, 0, 255}, 1));
  EXPECT_TRUE(render_test::near(at(940, 340), {0, 0, 0, 255}, 0)) << "a dot is round";
  EXPECT_TRUE(render_test::near(at(200, 1000), {255, 0, 255, 255}, 1));
  // White under a black of 0.82 alpha leaves 255 × 0.18 = 45.9, hence 46.
  EXPECT_TRUE(render_test::near(at(540, 1700), {46, 46, 46, 255}, 2)) << render_test::str(at(540, 1700));
  d->clear();
  EXPECT_TRUE(d->isEmpty());
}

}  // namespace
