// Every picture the game loads is generated at its table size, and every
// rectangle the game cuts lies inside its picture and shows something.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "asset_paths.h"
#include "image_io.h"

namespace {

using art_test::genDir;
using art_test::table;

const art::Surface& picture(const std::string& path) {
  static std::map<std::string, art::Surface> cache;
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::string error;
    it = cache.emplace(path, art::loadImage(genDir() + "/" + path, error)).first;
    if (!it->second.valid()) ADD_FAILURE() << error;
  }
  return it->second;
}

int opaquePixels(const art::Surface& s, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (s.alphaAt(i, j) >= 128) ++n;
  return n;
}

int visiblePixels(const art::Surface& s, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (s.alphaAt(i, j) > 0) ++n;
  return n;
}

TEST(Pictures, EveryImageOfTheGameTableIsInTheAssetTable) {
  for (const std::string& path : art_test::gameImageTable())
    EXPECT_NE(table().findImage(path), nullptr) << path << " has no entry, so it would not be generated";
}

TEST(Pictures, EveryImageIsWrittenAtItsSize) {
  ASSERT_FALSE(table().images.empty());
  for (const art::ImageSpec& spec : table().images) {
    const art::Surface& s = picture(spec.path);
    ASSERT_TRUE(s.valid()) << spec.path;
    EXPECT_EQ(s.width(), spec.width) << spec.path;
    EXPECT_EQ(s.height(), spec.height) << spec.path;
    const int visible = visiblePixels(s, 0, 0, s.width(), s.height());
    if (spec.transparent)
      EXPECT_EQ(visible, 0) << spec.path << " must stay fully transparent";
    else
      EXPECT_GT(opaquePixels(s, 0, 0, s.width(), s.height()), 0) << spec.path << " is blank";
  }
}

TEST(Pictures, TheBackgroundIsAJpeg) {
  const std::string bytes = art_test::readFile(genDir() + "/gameplay/bg.jpg");
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xff);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xd8);
}

TEST(Pictures, EveryRectangleLiesInsideItsImageAndIsNotEmpty) {
  ASSERT_FALSE(table().rects.empty());
  for (const art::RectSpec& r : table().rects) {
    const art::ImageSpec* spec = table().findImage(r.image);
    ASSERT_NE(spec, nullptr) << r.image;
    const std::string what = r.image + " " + r.name;
    EXPECT_GT(r.w, 0) << what;
    EXPECT_GT(r.h, 0) << what;
    EXPECT_GE(r.x, 0) << what;
    EXPECT_GE(r.y, 0) << what;
    EXPECT_LE(r.x + r.w, spec->width) << what << " runs past the right edge";
    EXPECT_LE(r.y + r.h, spec->height) << what << " runs past the bottom edge";
    const art::Surface& s = picture(r.image);
    if (!s.valid()) continue;
    if (spec->transparent) {
      EXPECT_EQ(visiblePixels(s, r.x, r.y, r.w, r.h), 0) << what;
      continue;
    }
    // A cut with only a sliver of paint would show as a hole in the game.
    const int opaque = opaquePixels(s, r.x, r.y, r.w, r.h);
    EXPECT_GT(opaque, r.w * r.h / 20) << what << " is (nearly) empty";
  }
}

// Pictures drawn on their own, scaled and turned, need a clear ring at their
// edge: a neighbour's stroke reaching in, or the filter sampling past the
// edge, shows as a dark line (once above every star in flight).
TEST(Pictures, FreeStandingPicturesHaveAClearEdge) {
  const std::pair<const char*, const char*> cuts[] = {
      {"gameplay/img_gameplay.png", "star"},
      {"dialog/img_popup.png", "star_full"},
      {"dialog/img_popup.png", "star_empty"},
  };
  for (const auto& [image, name] : cuts) {
    const art::RectSpec* r = nullptr;
    for (const art::RectSpec& spec : table().rects)
      if (spec.image == image && spec.name == name) r = &spec;
    ASSERT_NE(r, nullptr) << image << " " << name;
    const art::Surface& s = picture(image);
    ASSERT_TRUE(s.valid()) << image;
    const std::string what = std::string(image) + " " + name;
    EXPECT_EQ(visiblePixels(s, r->x, r->y, r->w, 1), 0) << what << ": its top row";
    EXPECT_EQ(visiblePixels(s, r->x, r->y + r->h - 1, r->w, 1), 0) << what << ": its bottom row";
    EXPECT_EQ(visiblePixels(s, r->x, r->y, 1, r->h), 0) << what << ": its left column";
    EXPECT_EQ(visiblePixels(s, r->x + r->w - 1, r->y, 1, r->h), 0) << what << ": its right column";
  }
}

// The play screen and the editor cut tiles by type and fixed flag; both
// atlases must hold a picture for every type the board can carry.
TEST(Pictures, BothTileAtlasesHaveEveryTileType) {
  for (const char* atlas : {"gameplay/block.png", "gameplay/block_tool.png"}) {
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
      EXPECT_NE(table().findRect(atlas, "t" + std::to_string(type) + ".m"), nullptr) << atlas << " " << type;
      EXPECT_NE(table().findRect(atlas, "t" + std::to_string(type) + ".f"), nullptr) << atlas << " " << type;
    }
    for (int type = 30; type <= 39; ++type) {
      EXPECT_NE(table().findRect(atlas, "t" + std::to_string(type)), nullptr) << atlas << " " << type;
    }
  }
}

// Movable and fixed pictures of one type must differ, or the player could
// not tell which tiles slide.
TEST(Pictures, MovableAndFixedTilesLookDifferent) {
  const art::Surface& s = picture("gameplay/block.png");
  ASSERT_TRUE(s.valid());
  cairo_surface_flush(s.get());
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  auto meanBrightness = [&](const art::RectSpec& r) {
    double sum = 0;
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        if ((px >> 24) < 255) continue;
        sum += ((px >> 16) & 0xff) + ((px >> 8) & 0xff) + (px & 0xff);
        ++n;
      }
    return n ? sum / n / 3 : 0.0;
  };
  for (int type = 1; type <= 13; ++type) {
    const art::RectSpec* m = table().findRect("gameplay/block.png", "t" + std::to_string(type) + ".m");
    const art::RectSpec* f = table().findRect("gameplay/block.png", "t" + std::to_string(type) + ".f");
    ASSERT_TRUE(m && f);
    EXPECT_GT(meanBrightness(*m) - meanBrightness(*f), 20.0) << "type " << type;
  }
}

}  // namespace
