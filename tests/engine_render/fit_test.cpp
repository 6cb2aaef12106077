// The design frame on windows of other aspects: one scale on both axes, the
// design area whole and centred, backdrops running on over the margins, and
// touches mapped back through the same transform.
#include "support.h"

#include "eng/render/layer_color.h"
#include "eng/render/sprite.h"
#include "shared/geometry_print.h"

namespace {

using eng::Color4B;
using eng::LayerColor;
using eng::Sprite;
using eng::Size;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{220, 30, 30, 255};
constexpr Color4B kBlue{20, 40, 220, 255};
constexpr Color4B kGreen{30, 200, 60, 255};

bool same(Color4B a, Color4B b) { return render_test::near(a, b, 8); }

// The design frame drawn on a headless surface of the case's size.
class FitTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    frameSize = GetParam();
    eng::View::instance().setDesignResolutionSize(Size(1080, 1920));
    eng::View::instance().setFrameSize(frameSize);
    surface = eng::Surface::createHeadless(frameSize);
    ASSERT_TRUE(surface);
    scene = eng::Scene::create();
    eng::Director::instance().runWithScene(scene);
  }
  void TearDown() override {
    eng::Director::instance().reset();
    eng::TextureCache::instance().removeAllTextures();
    surface.reset();
    eng::View::instance().setFrameSize(Size(1080, 1920));
    SDL_Quit();
  }
  void frame() { eng::Director::instance().mainLoop(1.0f / 60); }
  int width() const { return static_cast<int>(frameSize.width); }
  int height() const { return static_cast<int>(frameSize.height); }
  // The first and last pixel of `colour` along a row or a column; -1 when none.
  std::pair<int, int> runAlongRow(int y, Color4B colour) const {
    int first = -1, last = -1;
    for (int x = 0; x < width(); ++x)
      if (same(surface->pixelAt(x, y), colour)) (first < 0 ? first : last) = x, last = x;
    return {first, last};
  }
  std::pair<int, int> runAlongColumn(int x, Color4B colour) const {
    int first = -1, last = -1;
    for (int y = 0; y < height(); ++y)
      if (same(surface->pixelAt(x, y), colour)) (first < 0 ? first : last) = y, last = y;
    return {first, last};
  }

  Size frameSize;
  std::unique_ptr<eng::Surface> surface;
  eng::Scene* scene = nullptr;
};

// A square stays square (the ball round), and the whole design frame is on
// the window, touching two opposite edges and centred between the others.
TEST_P(FitTest, TheDesignAreaIsWholeCentredAndAtOneScale) {
  auto* area = LayerColor::create(kBlue);
  scene->addChild(area);
  auto* square = LayerColor::create(kRed, 200, 200);
  square->setPosition(440, 860);
  scene->addChild(square);
  frame();

  const int midY = height() / 2, midX = width() / 2;
  const auto [left, right] = runAlongRow(midY, kRed);
  const auto [top, bottom] = runAlongColumn(midX, kRed);
  ASSERT_GE(left, 0);
  ASSERT_GE(top, 0);
  EXPECT_NEAR(right - left, bottom - top, 1.5) << "the square is drawn " << right - left << " by " << bottom - top;

  const auto [areaLeft, areaRight] = runAlongRow(midY, kBlue);
  const auto [areaTop, areaBottom] = runAlongColumn(midX, kBlue);
  const bool fillsWidth = areaLeft == 0 && areaRight == width() - 1;
  const bool fillsHeight = areaTop == 0 && areaBottom == height() - 1;
  EXPECT_TRUE(fillsWidth || fillsHeight) << "the design area shown is smaller than it may be";
  EXPECT_NEAR(areaLeft, width() - 1 - areaRight, 1.5);
  EXPECT_NEAR(areaTop, height() - 1 - areaBottom, 1.5);
  // Drawn 1080 by 1920 at one scale.
  EXPECT_NEAR((areaRight - areaLeft + 1) * 1920.0, (areaBottom - areaTop + 1) * 1080.0, 1920.0 * 1.5);
  // Beyond it, without a backdrop that runs on, the clear colour.
  if (!fillsWidth) EXPECT_TRUE(same(surface->pixelAt(0, midY), kBlack));
  if (!fillsHeight) EXPECT_TRUE(same(surface->pixelAt(midX, 0), kBlack));
}

// A touch at the pixel where a point is drawn comes back as that point.
TEST_P(FitTest, ATouchMapsThroughTheSameTransformAsTheDrawing) {
  const eng::View& view = eng::View::instance();
  for (eng::Vec2 p : {eng::Vec2(540, 960), eng::Vec2(60, 40), eng::Vec2(1020, 1880), eng::Vec2(100, 1700)}) {
    auto* dot = LayerColor::create(kGreen, 1, 1);
    auto* dark = LayerColor::create(kBlack);
    scene->removeAllChildren();
    scene->addChild(dark);
    scene->addChild(dot);
    const float scale = view.getScaleX();
    // A square of 20 pixels around the point: its middle is where the point is drawn.
    dot->setContentSize(Size(20 / scale, 20 / scale));
    dot->setPosition(p.x - 10 / scale, p.y - 10 / scale);
    frame();
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (same(surface->pixelAt(x, y), kGreen)) sx += x, sy += y, ++n;
    ASSERT_GT(n, 0) << p.x << "," << p.y;
    const eng::Vec2 back = view.framePointToDesign(static_cast<float>(sx) / n + 0.5f, static_cast<float>(sy) / n + 0.5f);
    EXPECT_NEAR(back.x, p.x, 1.5f / scale) << p.x << "," << p.y;
    EXPECT_NEAR(back.y, p.y, 1.5f / scale) << p.x << "," << p.y;
  }
}

// A backdrop colour layer covers the whole window; a backdrop picture runs
// on mirrored, so the pixel just past the design area's edge is the one
// just inside it.
TEST_P(FitTest, BackdropsRunOnOverTheMargins) {
  auto* shade = LayerColor::create(kGreen);
  shade->setFillsMargins(true);
  scene->addChild(shade);
  frame();
  for (auto [x, y] : {std::pair{0, 0}, {width() - 1, 0}, {0, height() - 1}, {width() - 1, height() - 1}})
    EXPECT_TRUE(same(surface->pixelAt(x, y), kGreen)) << x << "," << y;

  scene->removeAllChildren();
  // Red along the picture's left and top edges, blue elsewhere.
  eng::Texture* t = render_test::cachedPicture("test/edges.png", 108, 192, [](int x, int y) {
    return x < 8 || y < 8 ? kRed : kBlue;
  });
  ASSERT_NE(t, nullptr);
  auto* backdrop = Sprite::createWithTexture(t);
  backdrop->setScale(10);
  backdrop->setPosition(540, 960);
  backdrop->setFillsMargins(true);
  scene->addChild(backdrop);
  frame();
  const eng::Affine m = eng::View::instance().designToPixels(frameSize);
  const int areaLeft = static_cast<int>(std::lround(m.tx)), areaTop = static_cast<int>(std::lround(m.ty + m.d * 1920));
  if (areaLeft > 2) {
    EXPECT_TRUE(same(surface->pixelAt(areaLeft - 2, height() / 2), kRed));
    EXPECT_TRUE(same(surface->pixelAt(areaLeft + 1, height() / 2), kRed));
    EXPECT_TRUE(same(surface->pixelAt(0, height() / 2), kBlue)) << "the far side of the left copy";
  }
  if (areaTop > 2) {
    EXPECT_TRUE(same(surface->pixelAt(width() / 2, areaTop - 2), kRed));
    EXPECT_TRUE(same(surface->pixelAt(width() / 2, areaTop + 1), kRed));
  }
  for (auto [x, y] : {std::pair{0, 0}, {width() - 1, 0}, {0, height() - 1}, {width() - 1, height() - 1}})
    EXPECT_FALSE(same(surface->pixelAt(x, y), kBlack)) << x << "," << y;
}

// A screen slides in from the side with its backdrop: a picture the size
// of the design, half a window off, draws its mirrored neighbour across
// most of the window, and that copy is drawn whole, with nothing bare.
TEST_P(FitTest, ABackdropHalfOffTheWindowStillCoversIt) {
  eng::Texture* t = render_test::cachedPicture("test/design.png", 1080, 1920, [](int x, int) {
    return x < 540 ? kRed : kBlue;
  });
  ASSERT_NE(t, nullptr);
  auto* backdrop = Sprite::createWithTexture(t);
  backdrop->setPosition(540 - 960, 960);
  backdrop->setFillsMargins(true);
  scene->addChild(backdrop);
  frame();
  const eng::Affine m = eng::View::instance().designToPixels(frameSize);
  // Design x 120 is the picture's right edge: just beyond it the mirrored
  // copy shows the same blue.
  const int seam = static_cast<int>(std::lround(m.tx + m.a * 120));
  const int y = height() / 2;
  ASSERT_LT(seam + 4, width());
  EXPECT_TRUE(same(surface->pixelAt(seam + 2, y), kBlue)) << seam;
  for (int x = 0; x < width(); x += 7)
    for (int yy : {0, y, height() - 1}) ASSERT_FALSE(same(surface->pixelAt(x, yy), kBlack)) << x << "," << yy;
}

INSTANTIATE_TEST_SUITE_P(Frames, FitTest,
                         ::testing::Values(Size(1080, 1920), Size(1080, 2400), Size(1000, 700), Size(400, 1100),
                                           Size(540, 960)),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
