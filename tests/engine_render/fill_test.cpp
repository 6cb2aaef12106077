// Opaque untextured quads on whole pixels go to SDL's software renderer as
// rectangle fills; everything else keeps the triangle path. The pixels must
// be the same either way, and the frame figures (draw calls, sprites) and
// the texture memory figures must follow what is drawn.
#include <gtest/gtest.h>

#include "eng/render/layer_color.h"
#include "eng/render/renderer.h"
#include "eng/render/sprite.h"
#include "eng/render/texture.h"
#include "support.h"

namespace {

using namespace eng;
using render_test::str;

class FillDraw : public render_test::DrawTest {
 protected:
  // Draws one colour layer straight through the renderer as a quad listed
  // from `first` (0..3) around its corners and returns the frame's figures.
  Renderer::Stats drawQuad(Rect pixels, Color4B c, int first, BlendMode blend = BlendMode::Alpha) {
    Renderer* r = surface_->renderer();
    r->beginFrame(Size(1080, 1920), Color4B{10, 200, 30, 255});
    const Vec2 corners[4] = {{pixels.minX(), pixels.maxY()}, {pixels.maxX(), pixels.maxY()},
                             {pixels.maxX(), pixels.minY()}, {pixels.minX(), pixels.minY()}};
    Vertex q[4];
    for (int i = 0; i < 4; ++i) q[i] = Vertex{corners[(first + i) % 4], c, {0, 0}};
    r->drawQuad(nullptr, q, blend);
    r->endFrame();
    SDL_RenderFlush(r->sdlRenderer());
    return r->lastFrameStats();
  }
};

// Each case: a rectangle of output pixels and a colour; inside it the colour,
// just outside it the clear colour, whatever corner the quad starts from.
TEST_F(FillDraw, OpaqueQuadsCoverExactlyTheirPixels) {
  const Color4B clear{10, 200, 30, 255};
  struct Case {
    Rect r;
    Color4B c;
  };
  const Case cases[] = {{Rect(0, 0, 1080, 1920), {45, 32, 67, 255}},
                        {Rect(10, 20, 30, 40), {250, 1, 2, 255}},
                        {Rect(-5, -5, 50, 50), {3, 4, 250, 255}},
                        {Rect(100, 100, 1, 1), {7, 7, 7, 255}},
                        {Rect(1000, 1900, 200, 200), {90, 90, 200, 255}}};
  for (const Case& k : cases) {
    for (int first = 0; first < 4; ++first) {
      Renderer::Stats s = drawQuad(k.r, k.c, first);
      EXPECT_EQ(s.drawCalls, 1);
      EXPECT_EQ(s.sprites, 1);
      const int x0 = std::max(0, static_cast<int>(k.r.minX())), y0 = std::max(0, static_cast<int>(k.r.minY()));
      const int x1 = std::min(1080, static_cast<int>(k.r.maxX())) - 1, y1 = std::min(1920, static_cast<int>(k.r.maxY())) - 1;
      for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}, std::pair{x0, y1}, std::pair{x1, y0}}) {
        Color4B got = atPixel(x, y);
        EXPECT_TRUE(render_test::near(got, k.c, 0)) << "inside at " << x << "," << y << " from corner " << first
                                                    << ": " << str(got);
      }
      if (x1 + 1 < 1080) {
        EXPECT_TRUE(render_test::near(atPixel(x1 + 1, y0), clear, 0)) << "right of the rectangle";
      }
      if (y1 + 1 < 1920) {
        EXPECT_TRUE(render_test::near(atPixel(x0, y1 + 1), clear, 0)) << "below the rectangle";
      }
    }
  }
}

// A translucent colour, a fractional edge and a turned quad all take the
// triangle path and still blend or cover as before.
TEST_F(FillDraw, TranslucentAndFractionalQuadsStillBlend) {
  drawQuad(Rect(0, 0, 100, 100), Color4B{255, 0, 0, 128}, 0);
  Color4B half = atPixel(50, 50);
  EXPECT_NEAR(half.r, (255 * 128 + 10 * 127) / 255, 2) << str(half);
  EXPECT_NEAR(half.g, (200 * 127) / 255, 2) << str(half);

  drawQuad(Rect(0.5f, 0.5f, 100, 100), Color4B{255, 0, 0, 255}, 0);
  EXPECT_TRUE(render_test::near(atPixel(50, 50), Color4B{255, 0, 0, 255}, 0));
}

TEST_F(FillDraw, ColourLayersAndSpritesCountAsSpritesDrawn) {
  Texture* t = render_test::cachedPicture("test/fill.png", 8, 8, [](int, int) { return Color4B{1, 2, 3, 255}; });
  scene_->addChild(LayerColor::create(Color4B{45, 32, 67, 255}, 1080, 1920));
  scene_->addChild(LayerColor::create(Color4B{45, 32, 67, 255}, 100, 100));
  for (int i = 0; i < 3; ++i) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(200.0f + i * 20, 200);
    scene_->addChild(s);
  }
  frame();
  EXPECT_EQ(stats().sprites, 5);
  EXPECT_EQ(stats().drawCalls, 2) << "two fills of one colour, then one batch of sprites";
  EXPECT_TRUE(render_test::near(at(540, 960), Color4B{45, 32, 67, 255}, 0));
}

TEST_F(FillDraw, TextureMemoryFollowsPicturesAndUploads) {
  const Texture::Memory before = Texture::memory();
  Texture* t = render_test::cachedPicture("test/memory.png", 64, 32, [](int, int) { return Color4B{9, 9, 9, 255}; });
  ASSERT_NE(t, nullptr);
  Texture::Memory loaded = Texture::memory();
  EXPECT_EQ(loaded.textures, before.textures + 1);
  EXPECT_EQ(loaded.pixelBytes, before.pixelBytes + 64 * 32 * 4);
  Sprite* s = Sprite::createWithTexture(t);
  s->setPosition(100, 100);
  scene_->addChild(s);
  frame();
  Texture::Memory drawn = Texture::memory();
  EXPECT_EQ(drawn.uploadedBytes, loaded.uploadedBytes + 64 * 32 * 4);
  EXPECT_GE(drawn.peakBytes, drawn.pixelBytes + drawn.encodedBytes + drawn.uploadedBytes);
  // Uploaded, the decoded pixels go; the picture's bytes stay to decode them again.
  EXPECT_FALSE(t->holdsPixels());
  EXPECT_EQ(drawn.pixelBytes, before.pixelBytes);
  EXPECT_GT(drawn.encodedBytes, before.encodedBytes);
  EXPECT_EQ(t->pixelAt(3, 3), (Color4B{9, 9, 9, 255}));
  scene_->removeAllChildren();
  TextureCache::instance().removeAllTextures();
  frame();
  Texture::Memory gone = Texture::memory();
  EXPECT_EQ(gone.textures, before.textures);
  EXPECT_EQ(gone.pixelBytes, before.pixelBytes);
  EXPECT_EQ(gone.peakBytes, drawn.peakBytes) << "the peak stays";
}

// The renderer is lost (the window or the headless surface made anew): a
// picture whose pixels were freed after its upload is decoded again and
// shows as before on the new renderer, then frees them again.
TEST_F(FillDraw, APictureDrawsAgainOnANewRendererAfterItsPixelsWereFreed) {
  const Color4B paint{200, 40, 90, 255};
  Texture* t = render_test::cachedPicture("test/again.png", 16, 16, [&](int, int) { return paint; });
  ASSERT_NE(t, nullptr);
  Sprite* s = Sprite::createWithTexture(t);
  s->setScale(4);
  s->setPosition(300, 300);
  scene_->addChild(s);
  frame();
  ASSERT_EQ(at(300, 300), paint);
  ASSERT_FALSE(t->holdsPixels());

  surface_.reset();
  surface_ = Surface::createHeadless(Size(1080, 1920));
  ASSERT_TRUE(surface_);
  frame();
  EXPECT_EQ(at(300, 300), paint) << str(at(300, 300));
  EXPECT_FALSE(t->holdsPixels());
}

}  // namespace
