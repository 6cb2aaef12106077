// Pictures on screen: colour layers, sprites under transforms, nine-slice
// corners, batching and the texture cache.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "eng/render/layer_color.h"
#include "eng/render/nine_slice_sprite.h"
#include "eng/render/sprite.h"
#include "shared/geometry_print.h"
#include "support.h"

using namespace eng;

namespace {

// All opaque, so a drawn pixel can be compared exactly. kBlack is what the frame shows where
// nothing is drawn.
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
const Color4B kBlack{0, 0, 0, 255};

// 100 × 60 picture in four quadrants: red top-left, green top-right,
// blue bottom-left, yellow bottom-right (as seen in the picture file).
Texture* quadrants() {
  return render_test::cachedPicture("test/quadrants.png", 100, 60, [](int x, int y) {
    // Picture rows count down from the top, so y < 30 is the upper half; on screen y counts
    // upwards.
    if (y < 30) return x < 50 ? kRed : kGreen;
    return x < 50 ? kBlue : kYellow;
  });
}

// Adds nothing to DrawTest but a suite name and a common base for the parameterised fixtures
// below.
class SpriteDraw : public render_test::DrawTest {};

TEST_F(SpriteDraw, ColourLayerFillsItsRectangleWithItsColour) {
  // Without a size the layer covers the whole design frame, which the probes near two opposite
  // corners confirm.
  auto* full = LayerColor::create({10, 120, 200, 255});
  scene_->addChild(full);
  auto* box = LayerColor::create({250, 40, 30, 255}, 200, 100);
  box->setPosition(100, 300);
  scene_->addChild(box);
  auto* glass = LayerColor::create({255, 255, 255, 128}, 100, 100);
  glass->setPosition(700, 1500);
  scene_->addChild(glass);
  frame();

  EXPECT_EQ(at(5, 5), (Color4B{10, 120, 200, 255}));
  EXPECT_EQ(at(1075, 1915), (Color4B{10, 120, 200, 255}));
  EXPECT_EQ(at(100, 300), (Color4B{250, 40, 30, 255}));
  // The box covers pixels 100 to 299 across and 300 to 399 up, so this is its last pixel at the
  // top right.
  EXPECT_EQ(at(299, 399), (Color4B{250, 40, 30, 255}));
  EXPECT_EQ(at(301, 350), (Color4B{10, 120, 200, 255}));
  EXPECT_EQ(at(200, 401), (Color4B{10, 120, 200, 255}));
  // Half-transparent white over the blue: halfway between the two.
  Color4B mixed = at(750, 1550);
  // At alpha 128 red becomes 10 + 245 × 128 / 255, about 133. The tolerance of 3 takes up
  // rounding, and near() leaves alpha out of the comparison.
  EXPECT_TRUE(render_test::near(mixed, {132, 187, 227, 255}, 3)) << render_test::str(mixed);
}

TEST_F(SpriteDraw, OpacityOfALayerColourIsItsOwnAndChildrenKeepTheirs) {
  auto* layer = LayerColor::create({200, 0, 0, 255}, 300, 300);
  layer->setPosition(100, 100);
  auto* child = LayerColor::create({0, 200, 0, 255}, 100, 100);
  // Relative to the layer, so the child covers 200 to 300 on screen; (120, 120) lies over the
  // layer alone and (250, 250) over both.
  child->setPosition(100, 100);
  layer->addChild(child);
  scene_->addChild(layer);
  layer->setOpacity(0);
  frame();
  EXPECT_EQ(at(120, 120), kBlack) << "a transparent layer draws nothing";
  EXPECT_EQ(at(250, 250), (Color4B{0, 200, 0, 255})) << "its child keeps its own opacity";
}

// The anchor is a fraction of the 100 × 60 picture, the rotation is in degrees and turns
// clockwise, and the position is where the anchor lands.
struct CornerCase {
  const char* name;
  float rotation;
  float scaleX, scaleY;
  Vec2 anchor;
  Vec2 position;
  bool flipX, flipY;
};
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

// Where the sprite's local point lands in the design frame, worked out here
// from the definitions (anchor, scale, then a clockwise rotation, then the
// position) rather than with the engine's own transform.
Vec2 expectedWorld(const CornerCase& c, Vec2 local) {
  float dx = (local.x - c.anchor.x * 100) * c.scaleX;
  float dy = (local.y - c.anchor.y * 60) * c.scaleY;
  float r = c.rotation * 3.14159265f / 180;
  // For quarter_turn, local (8, 8) with anchor (0, 0) and scale 2 gives an offset of (16, 16). At
  // 90 degrees the cosine is 0 and the sine 1, so the point lands at (400 + 16, 1200 - 16) = (416,
  // 1184).
  return {c.position.x + dx * std::cos(r) + dy * std::sin(r), c.position.y - dx * std::sin(r) + dy * std::cos(r)};
}

class SpriteCorners : public SpriteDraw, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(SpriteCorners, EachCornerShowsItsQuadrant) {
  const CornerCase& c = GetParam();
  Sprite* s = Sprite::createWithTexture(quadrants());
  ASSERT_NE(s, nullptr);
  s->setAnchorPoint(c.anchor);
  s->setScaleX(c.scaleX);
  s->setScaleY(c.scaleY);
  s->setRotation(c.rotation);
  s->setPosition(c.position);
  // Flipping mirrors the picture inside its rectangle and leaves the rectangle in place, so
  // expectedWorld() takes no account of it.
  s->setFlippedX(c.flipX);
  s->setFlippedY(c.flipY);
  scene_->addChild(s);
  frame();
  shot(std::string("sprite_") + c.name);

  // Local corners (y up): bottom-left shows the picture's bottom-left.
  struct Probe {
    Vec2 local;
    Color4B plain;
  } probes[] = {{{8, 8}, kBlue}, {{92, 8}, kYellow}, {{92, 52}, kGreen}, {{8, 52}, kRed}};
  for (const Probe& p : probes) {
    // Finds which picture point a flipped sprite shows at this spot. With flipX, local (8, 8)
    // shows picture point (92, 8), so yellow is wanted instead of blue.
    Vec2 src = p.local;
    if (c.flipX) src.x = 100 - src.x;
    if (c.flipY) src.y = 60 - src.y;
    // Here y counts up from the picture's bottom, so y < 30 is the lower half, the reverse of the
    // test in quadrants().
    Color4B want = src.y < 30 ? (src.x < 50 ? kBlue : kYellow) : (src.x < 50 ? kRed : kGreen);
    Vec2 w = expectedWorld(c, p.local);
    EXPECT_EQ(at(w.x, w.y), want) << c.name << ": local (" << p.local.x << ", " << p.local.y << ") at design ("
                                  << w.x << ", " << w.y << ")";
  }
  // Just outside the picture the background shows.
  Vec2 out = expectedWorld(c, {-6, 30});
  // The probe is 6 units beyond the left edge at half height. No case scales below 1, so it stays
  // at least 6 pixels clear of the picture.
  EXPECT_EQ(at(out.x, out.y), kBlack) << c.name;
}

// The cases mix anchors on edges and inside, a negative angle and flips. "uneven" turns by 30
// degrees with unequal scales, which tells scaling before rotating from the other order. The names
// become part of the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Transforms, SpriteCorners,
    ::testing::Values(CornerCase{"plain", 0, 1, 1, {0.5f, 0.5f}, {540, 960}, false, false},
                      CornerCase{"quarter_turn", 90, 2, 2, {0, 0}, {400, 1200}, false, false},
                      CornerCase{"uneven", 30, 1.5f, 3, {1, 0.25f}, {600, 700}, false, false},
                      CornerCase{"flipped_x", -135, 2, 1, {0.5f, 1}, {540, 960}, true, false},
                      CornerCase{"flipped_y", 180, 1.25f, 1.25f, {0.2f, 0.7f}, {300, 300}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteDraw, TextureRectShowsOnlyThatPartAndSetsTheSize) {
  // The rectangle counts from the picture's top-left, so (50, 30) starts the bottom-right quadrant
  // and the sprite is all yellow.
  Sprite* s = Sprite::createWithTexture(quadrants(), Rect(50, 30, 50, 30));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(50, 30));
  s->setAnchorPoint({0, 0});
  s->setPosition(200, 200);
  // Doubled to 100 × 60, the sprite ends at x 300 and y 260: 295 is inside and 305 outside.
  s->setScale(2);
  scene_->addChild(s);
  frame();
  EXPECT_EQ(at(205, 205), kYellow);
  EXPECT_EQ(at(295, 255), kYellow);
  EXPECT_EQ(at(305, 205), kBlack);
}

TEST_F(SpriteDraw, ColourAndOpacityTintThePicture) {
  // The menu tests keep a 4 × 4 picture under this same key. TearDown() empties the cache after
  // each test, so the two don't meet.
  Texture* white = render_test::cachedPicture("test/white.png", 8, 8, [](int, int) { return Color4B{255, 255, 255, 255}; });
  Sprite* s = Sprite::createWithTexture(white);
  s->setAnchorPoint({0, 0});
  s->setPosition(100, 100);
  s->setColor({255, 128, 0});
  scene_->addChild(s);
  Sprite* faded = Sprite::createWithTexture(white);
  faded->setAnchorPoint({0, 0});
  faded->setPosition(200, 100);
  faded->setOpacity(0);
  scene_->addChild(faded);
  frame();
  // White multiplied by the tint gives the tint itself; the probe is the middle of the 8 × 8
  // sprite.
  EXPECT_TRUE(render_test::near(at(104, 104), {255, 128, 0, 255}, 1)) << render_test::str(at(104, 104));
  EXPECT_EQ(at(204, 104), kBlack);
}

// 30 × 30 picture with caps of 10: every pixel of a corner has its own colour,
// so a corner that is moved, stretched or mirrored shows wrong pixels.
Color4B ninePixel(int x, int y) {
  int col = x / 10, row = y / 10;
  // The centre is one flat grey, so its colour stays the same however far it is stretched.
  if (col == 1 && row == 1) return {128, 128, 128, 255};
  // Red tells the column and green the row. Pixel (23, 4) lies in column 2, row 0 and gives red
  // 215, green 20 and blue 100. The largest value, at 29, is 200 + 45 = 245, which still fits a
  // byte.
  return {static_cast<uint8_t>(col * 100 + (x % 10) * 5), static_cast<uint8_t>(row * 100 + (y % 10) * 5),
          static_cast<uint8_t>(40 + (col + row) * 30), 255};
}

class NineSliceSizes : public SpriteDraw, public ::testing::WithParamInterface<Size> {};

TEST_P(NineSliceSizes, CornersKeepEveryPixel) {
  const Size size = GetParam();
  Texture* t = render_test::cachedPicture("test/nine.png", 30, 30, ninePixel);
  // The first rectangle is the whole picture, the second its middle cell, which leaves caps of 10
  // on all four sides.
  NineSliceSprite* n = NineSliceSprite::createWithTexture(t, Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
  ASSERT_NE(n, nullptr);
  n->setContentSize(size);
  n->setAnchorPoint({0, 0});
  // A whole-number position and unscaled corners put one picture pixel on one screen pixel, so the
  // colours can be compared exactly.
  const Vec2 p(300, 500);
  n->setPosition(p);
  scene_->addChild(n);
  frame();
  shot("nine_slice_" + std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)));

  const float W = size.width, H = size.height;
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      // Picture pixel (tx, ty) from the top-left lands at local (lx, ly) from the bottom-left.
      struct {
        int tx, ty;
        // The picture counts down and local space up, so j is subtracted, and the half picks the
        // pixel's centre. At 200 × 80, picture pixel (20, 0) lands at local (190.5, 79.5) and
        // picture pixel (0, 29) at (0.5, 0.5).
        float lx, ly;
      } corners[] = {{i, j, i + 0.5f, H - j - 0.5f},
                     {20 + i, j, W - 10 + i + 0.5f, H - j - 0.5f},
                     {i, 20 + j, i + 0.5f, 10 - j - 0.5f},
                     {20 + i, 20 + j, W - 10 + i + 0.5f, 10 - j - 0.5f}};
      for (const auto& c : corners) {
        Color4B got = at(p.x + c.lx, p.y + c.ly);
        // Stops at the first wrong pixel; a misplaced corner would otherwise report up to 400
        // failures.
        ASSERT_EQ(got, ninePixel(c.tx, c.ty))
            << "size " << W << "x" << H << ", picture pixel (" << c.tx << ", " << c.ty << ")";
      }
    }
  }
  // The centre stretches over the rest.
  EXPECT_EQ(at(p.x + W / 2, p.y + H / 2), (Color4B{128, 128, 128, 255}));
  EXPECT_EQ(at(p.x + W + 2, p.y + H / 2), kBlack);
}

// The first size is the picture's own, with no stretch at all; the others stretch mostly across
// and mostly upwards.
INSTANTIATE_TEST_SUITE_P(Sizes, NineSliceSizes, ::testing::Values(Size(30, 30), Size(200, 80), Size(64, 300)),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

TEST_F(SpriteDraw, NineSliceSmallerThanItsCapsShrinksCornersInsteadOfOverlapping) {
  Texture* t = render_test::cachedPicture("test/nine.png", 30, 30, ninePixel);
  NineSliceSprite* n = NineSliceSprite::createWithTexture(t, Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
  // Two caps need 20 units each way and only 10 are there, so the corners have to give way.
  n->setContentSize(Size(10, 10));
  n->setAnchorPoint({0, 0});
  n->setPosition(100, 100);
  scene_->addChild(n);
  frame();
  // Each corner now covers 5 × 5 (smoothly scaled): the outermost pixels
  // still show their own corner's colours.
  Color4B tl = at(100, 109);
  // In the left column red runs from 0 to 45 and in the right from 200 up, with green doing the
  // same by rows. These limits therefore name the corner even after smoothing has mixed
  // neighbouring pixels.
  EXPECT_LT(tl.r, 60) << render_test::str(tl);
  EXPECT_LT(tl.g, 60) << render_test::str(tl);
  Color4B br = at(109, 100);
  EXPECT_GE(br.r, 200) << render_test::str(br);
  EXPECT_GE(br.g, 200) << render_test::str(br);
  EXPECT_EQ(at(111, 105), kBlack);
}

TEST_F(SpriteDraw, NineSliceAtAnOddScaleAndPlaceLeavesNoGapBetweenItsPieces) {
  // A panel as a window of another shape shows it: scaled by a fraction and
  // standing between pixels, so its slices meet at fractional edges.
  Texture* t = render_test::cachedPicture("test/nine.png", 30, 30, ninePixel);
  NineSliceSprite* n = NineSliceSprite::createWithTexture(t, Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
  n->setContentSize(Size(601, 433));
  n->setAnchorPoint({0, 0});
  n->setScale(0.3646f);
  n->setPosition(300.37f, 500.61f);
  scene_->addChild(n);
  frame();
  // The panel covers about x 300.4 to 519.5 and y 500.6 to 658.5. The scan runs from 302 to 518
  // and from 502 to 656, which keeps it off the partly covered outer edges.
  const int x0 = 302, x1 = 300 + static_cast<int>(601 * 0.3646f) - 1;
  const int y0 = 502, y1 = 500 + static_cast<int>(433 * 0.3646f) - 1;
  // Blue is at least 40 throughout the picture, so a black pixel inside the panel can only be the
  // background showing through.
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) ASSERT_NE(at(x + 0.5f, y + 0.5f), kBlack) << "background shows at (" << x << ", " << y << ")";
}

TEST_F(SpriteDraw, ThreeHundredSpritesOfOneAtlasCostFewDrawCalls) {
  Texture* atlas = render_test::cachedPicture("test/atlas.png", 256, 256, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 128, 255};
  });
  for (int i = 0; i < 300; ++i) {
    // Walks the atlas in 16 × 16 cells, sixteen to a row, and wraps at the bottom: sprite 299
    // takes the cell at (176, 32).
    Rect r(static_cast<float>((i * 16) % 256), static_cast<float>((i / 16) * 16 % 256), 16, 16);
    Sprite* s = Sprite::createWithTexture(atlas, r);
    s->setPosition(30.0f + (i % 30) * 34, 100.0f + (i / 30) * 170);
    s->setRotation(static_cast<float>(i * 7));
    s->setScale(1 + (i % 3) * 0.5f);
    // Four z orders mix the sprites, so drawing order differs from the order of adding while the
    // texture stays the same.
    scene_->addChild(s, i % 4);
  }
  frame();
  EXPECT_LE(stats().drawCalls, 5);
  // Two triangles for each of the 300 sprites. The count is exact because the grid keeps even the
  // turned and doubled sprites inside the frame, where none is culled.
  EXPECT_EQ(stats().triangles, 600);
}

TEST_F(SpriteDraw, DrawCallCounterCountsEveryBatchBreak) {
  Texture* a = render_test::cachedPicture("test/a.png", 4, 4, [](int, int) { return kRed; });
  Texture* b = render_test::cachedPicture("test/b.png", 4, 4, [](int, int) { return kGreen; });
  // Alternating textures share a call only where the later sprites touch
  // none of the earlier ones' pixels: drawn in any order, those look the same.
  struct Row {
    // Distance between neighbours' centres. The sprites are 16 wide, so a step of 2 overlaps and a
    // step of 40 leaves gaps.
    float step;
    int calls;
    const char* what;
  };
  for (const Row& row : {Row{2, 10, "each sprite overlaps the one before"}, Row{40, 2, "sprites apart"}}) {
    scene_->removeAllChildren();
    for (int i = 0; i < 10; ++i) {
      Sprite* s = Sprite::createWithTexture(i % 2 ? b : a);
      s->setScale(4);
      s->setPosition(100.0f + i * row.step, 100);
      scene_->addChild(s);
    }
    frame();
    // Overlapping sprites with alternating textures must keep their order, which costs ten calls;
    // apart, all the red ones share one call and all the green ones another.
    EXPECT_EQ(stats().drawCalls, row.calls) << row.what;
    // Where sprites overlap the later one is on top: the last (green) over
    // the red one before it, which lies over the green one before that.
    const float last = 100 + 9 * row.step;
    // Half a sprite is 8, so last - 7 lies inside the last one and last - 9 just outside it. With
    // a step of 2 that point, 109, belongs to the red sprite covering 108 to 124; with a step of
    // 40 it is bare background.
    EXPECT_EQ(at(last - 7, 100), kGreen) << row.what;
    EXPECT_EQ(at(last - 9, 100), row.step < 8 ? kRed : kBlack) << row.what;
  }

  // Cells apart, each a base, an additive glow over it and a cap over that:
  // every base, glow and cap joins the first of its kind, three calls.
  scene_->removeAllChildren();
  for (int cell = 0; cell < 4; ++cell) {
    // All three sprites of a cell lie on the same spot, so the cap may not join the base's call:
    // the glow has to be drawn between them. Cells are 60 apart and don't touch, which lets the
    // twelve sprites fit into three calls.
    for (BlendMode mode : {BlendMode::Alpha, BlendMode::Additive, BlendMode::Alpha}) {
      Sprite* s = Sprite::createWithTexture(a);
      s->setScale(4);
      s->setBlendMode(mode);
      s->setPosition(100.0f + cell * 60, 300);
      scene_->addChild(s);
    }
  }
  frame();
  EXPECT_EQ(stats().drawCalls, 3) << "bases, glows and caps";

  scene_->removeAllChildren();
  for (int i = 0; i < 3; ++i) {
    Sprite* s = Sprite::createWithTexture(a);
    s->setPosition(50.0f + i * 20, 50);
    scene_->addChild(s);
  }
  Sprite* additive = Sprite::createWithTexture(a);
  // The texture is the same as before, so the blend mode alone forces the second call. The sprite
  // stays at the origin, where part of it is still on screen and it isn't culled.
  additive->setBlendMode(BlendMode::Additive);
  scene_->addChild(additive);
  frame();
  EXPECT_EQ(stats().drawCalls, 2) << "a change of blend mode starts a new call";

  scene_->removeAllChildren();
  Sprite* far = Sprite::createWithTexture(a);
  far->setPosition(-500, -500);
  scene_->addChild(far);
  frame();
  EXPECT_EQ(stats().drawCalls, 0) << "a sprite off screen is not sent";
  // The sprite counts as one quad; checking this as well shows that it was left out by culling and
  // not lost.
  EXPECT_EQ(stats().culledQuads, 1);
}

// ---- texture cache ----

class TextureCacheTest : public SpriteDraw {};

TEST_F(TextureCacheTest, SamePathGivesTheSameTextureAndFileAndMemoryDecodeAlike) {
  // Unequal sides would reveal width and height swapped, and the split at x = 6 gives the two ends
  // different colours.
  SDL_Surface* pic = render_test::makePicture(12, 7, [](int x, int y) { return x < 6 ? kRed : kBlue; });
  std::vector<unsigned char> png = render_test::encode(pic);
  std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/tmp-render-cache";
  std::filesystem::create_directories(dir);
  std::string path = dir + "/pic.png";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  // Closed before the cache opens the path, so that all bytes have reached the file.
  std::fclose(f);

  Texture* first = TextureCache::instance().addImage(path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TextureCache::instance().addImage(path), first);
  EXPECT_EQ(first->getPixelsWide(), 12);
  EXPECT_EQ(first->getPixelsHigh(), 7);
  EXPECT_EQ(first->pixelAt(0, 0), kRed);
  EXPECT_EQ(first->pixelAt(11, 6), kBlue);

  // A picture stored from memory under a path is found by that path.
  Texture* mem = TextureCache::instance().addImageFromMemory("packed/pic.png", png.data(), png.size());
  ASSERT_NE(mem, nullptr);
  // The test writes no file of this name, so the picture has to come from the entry stored just
  // above.
  EXPECT_EQ(TextureCache::instance().addImage("packed/pic.png"), mem);
  Sprite* s = Sprite::create("packed/pic.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getTexture(), mem);

  std::vector<unsigned char> jpeg = render_test::encode(pic, true);
  Texture* j = TextureCache::instance().addImageFromMemory("packed/pic.jpg", jpeg.data(), jpeg.size());
  ASSERT_NE(j, nullptr);
  // JPEG loses detail, so the match is loose, and the probes keep away from the border at x = 6,
  // where the colours run into each other.
  EXPECT_TRUE(render_test::near(j->pixelAt(1, 3), kRed, 40)) << render_test::str(j->pixelAt(1, 3));
  EXPECT_TRUE(render_test::near(j->pixelAt(10, 3), kBlue, 40)) << render_test::str(j->pixelAt(10, 3));
  // Freed only now because both the PNG and the JPEG were encoded from it.
  SDL_FreeSurface(pic);
  std::filesystem::remove_all(dir);
}

TEST_F(TextureCacheTest, MissingOrBrokenPicturesGiveNullAndALogLine) {
  render_test::LogCapture log;
  EXPECT_EQ(TextureCache::instance().addImage("no/such/picture.png"), nullptr);
  EXPECT_TRUE(log.contains("no/such/picture.png"));
  // The sprite, nine-slice and frame factories must pass the failed load on as null, so callers
  // have to check before use.
  EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
  EXPECT_EQ(Sprite::create("no/such/picture.png", Rect(0, 0, 4, 4)), nullptr);
  EXPECT_EQ(NineSliceSprite::create("no/such/picture.png", Rect(1, 1, 1, 1)), nullptr);
  EXPECT_EQ(SpriteFrame::create("no/such/picture.png"), nullptr);

  const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(TextureCache::instance().addImageFromMemory("bad.png", garbage, sizeof garbage), nullptr);
  EXPECT_TRUE(log.contains("bad.png"));
  // The pointer is good but the length is 0, so the cache must go by the length.
  EXPECT_EQ(TextureCache::instance().addImageFromMemory("empty.png", garbage, 0), nullptr);
  // A failed decode must leave no entry behind under its key.
  EXPECT_EQ(TextureCache::instance().getTextureForKey("bad.png"), nullptr);

  // A rectangle reaching outside the picture is clamped, not read past the end.
  Sprite* s = Sprite::createWithTexture(quadrants(), Rect(80, 50, 100, 100));
  ASSERT_NE(s, nullptr);
  // The picture is 100 × 60, so from (80, 50) only 20 × 10 remains of the 100 × 100 asked for.
  EXPECT_EQ(s->getTextureRect(), Rect(80, 50, 20, 10));
  EXPECT_TRUE(log.contains("clamped"));
}

TEST_F(TextureCacheTest, UnusedTexturesCanBeDropped) {
  Texture* kept = quadrants();
  // The result is dropped on purpose, so the test itself holds no reference to this texture.
  render_test::cachedPicture("test/loose.png", 2, 2, [](int, int) { return kRed; });
  // This counted reference marks the texture as used; the plain pointer kept would not protect it.
  RefPtr<Texture> hold(kept);
  frame();  // drains the autorelease pool
  // Must follow the frame: a reference still waiting in the pool would make the loose texture look
  // used.
  TextureCache::instance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::instance().getTextureForKey("test/loose.png"), nullptr);
  EXPECT_EQ(TextureCache::instance().getTextureForKey("test/quadrants.png"), kept);
}

}  // namespace
