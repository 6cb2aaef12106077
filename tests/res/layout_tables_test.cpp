// Every layout table of the game, read as data: ids that a screen can fetch
// unambiguously, parents that are built before their children, the kinds
// and their pictures agreeing, every picture in the built pack with the
// rectangle inside it, and every part on the design area (1080 x 1920) on
// the screens the game meets. Parts marked as bleeding (a glow cut by the
// screen's edge) may reach past it; nothing else may.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "decode.h"
#include "fixture.h"
#include "res/image_pack.h"
#include "res/layouts.h"
#include "res/res_default.h"

namespace {

using layout::Kind;
using layout::Part;
using layout::Table;

const std::string kAssets = PEBBLEWAY_BINARY_DIR "/assets";

bool showsPicture(Kind kind) {
  return kind == Kind::Picture || kind == Kind::Slice || kind == Kind::Button || kind == Kind::GrowButton;
}

TEST(LayoutTables, IdsAreUniqueAndParentsComeFirst) {
  std::set<std::string> names;
  for (const Table* table : layouts::allTables()) {
    SCOPED_TRACE(table->name);
    EXPECT_TRUE(names.insert(table->name).second) << "two tables share the name";
    EXPECT_FALSE(table->parts.empty());
    std::set<std::string> seen;
    for (const Part& part : table->parts) {
      ASSERT_NE(part.id, nullptr);
      EXPECT_NE(std::string(part.id), "") << "a part without an id cannot be fetched";
      EXPECT_TRUE(seen.insert(part.id).second) << part.id << " is in the table twice";
      if (part.parent) EXPECT_TRUE(seen.count(part.parent)) << part.id << " goes on " << part.parent
                                                           << ", which is not built before it";
      EXPECT_EQ(layouts::findPart(*table, part.id), &part);
    }
  }
}

// A picture on a part that draws none would be loaded for nothing; a
// picture part without one shows nothing.
TEST(LayoutTables, KindsAndPicturesAgree) {
  for (const Table* table : layouts::allTables()) {
    for (const Part& part : table->parts) {
      SCOPED_TRACE(std::string(table->name) + "/" + part.id);
      EXPECT_EQ(part.picture.has_value(), showsPicture(part.kind));
      if (part.kind != Kind::Slice) EXPECT_EQ(part.insets, eng::Rect()) << "insets only stretch a slice";
      if (part.rect) EXPECT_TRUE(part.rect->size.width > 0 && part.rect->size.height > 0);
      EXPECT_GT(part.scale, 0);
      EXPECT_LT(part.topInsetFrom, part.topInsetBelow) << "built on no screen";
    }
  }
}

// The pictures of the built pack, decoded once each.
class PackedPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kAssets + "/datar/dat1534689.dat"))
      GTEST_SKIP() << "no packed assets in " << kAssets << " (build the packed_assets target)";
    entries = parseImagePack(fixture::readFile(kAssets + "/datar/dat1534689.dat"), "images");
  }
  // The picture of the image table at `img` as the pack holds it.
  std::optional<Decoded> picture(Img img) {
    const int i = assetIndex(img);
    if (auto at = decoded.find(i); at != decoded.end()) return at->second;
    std::optional<Decoded> result;
    if (std::size_t(i) < entries.size() && entries[std::size_t(i)]) {
      const DataResZip& e = *entries[std::size_t(i)];
      const std::string path = ResDefault::R_Img[i];
      const int type = path.ends_with(".jpg") ? 2 : 1;
      fixture::Bytes bytes;
      if (e.size == 0) {
        if (std::filesystem::exists(kAssets + "/" + path)) bytes = fixture::readFile(kAssets + "/" + path);
      } else if (auto cut = extractImage(fixture::readFile(kAssets + "/" + e.parts[0]), e)) {
        bytes = *cut;
      }
      if (!bytes.empty() && e.name == path) {
        Decoded d = decodePicture(bytes, type);
        if (d.ok) result = d;
      }
    }
    decoded[i] = result;
    return result;
  }
  // A part's content size before any scale; nullopt when only the screen
  // knows it (given parts, menus).
  std::optional<eng::Size> contentSize(const Part& part) {
    if (part.size.width > 0 || part.size.height > 0) return part.size;
    if (part.kind == Kind::Given || part.kind == Kind::Menu) return std::nullopt;
    if (part.rect) return part.rect->size;
    const std::optional<Decoded> d = picture(part.kind == Kind::Blank ? Img::Transparent : *part.picture);
    if (!d) return std::nullopt;
    return eng::Size(float(d->w), float(d->h));
  }
  std::vector<std::shared_ptr<DataResZip>> entries;
  std::map<int, std::optional<Decoded>> decoded;
};

TEST_F(PackedPictures, EveryPictureIsPackedAndHoldsItsRectangle) {
  for (const Table* table : layouts::allTables()) {
    for (const Part& part : table->parts) {
      if (!part.picture) continue;
      SCOPED_TRACE(std::string(table->name) + "/" + part.id);
      const std::optional<Decoded> d = picture(*part.picture);
      ASSERT_TRUE(d.has_value()) << asset_list::kImages[assetIndex(*part.picture)].path
                                 << " is not in the pack or does not decode";
      if (!part.rect) continue;
      const eng::Rect& r = *part.rect;
      EXPECT_TRUE(r.minX() >= 0 && r.minY() >= 0 && r.maxX() <= d->w && r.maxY() <= d->h)
          << "rectangle " << r.minX() << ", " << r.minY() << ", " << r.size.width << " x " << r.size.height
          << " reaches past the " << d->w << " x " << d->h << " picture";
    }
  }
}

// Where a node maps its own points onto the design area: p -> origin + scale * p.
struct Frame {
  eng::Vec2 origin;
  eng::Vec2 scale{1, 1};
  eng::Vec2 map(eng::Vec2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
};

TEST_F(PackedPictures, EveryPartLiesOnTheDesignArea) {
  // Screens the game meets: none of either inset, the least top inset that
  // takes the inset pieces, a notch with a navigation bar, and the two ways
  // the background is fitted to another aspect.
  const layout::Screen screens[] = {
      {}, {.safeTop = 10}, {.safeTop = 90, .safeBottom = 60}, {.fitX = 1, .fitY = 0.75f}, {.fitX = 0.8f, .fitY = 1},
  };
  for (const Table* table : layouts::allTables()) {
    for (const layout::Screen& screen : screens) {
      // The table's frame rests with its centre at the table's centre.
      const Frame root{{table->centre.x - table->frame.width / 2, table->centre.y - table->frame.height / 2}};
      std::map<std::string, Frame> frames;
      std::map<std::string, eng::Size> sizes;
      for (const Part& part : table->parts) {
        if (screen.safeTop < part.topInsetFrom || screen.safeTop >= part.topInsetBelow) continue;
        SCOPED_TRACE(std::string(table->name) + "/" + part.id + " with insets " + std::to_string(screen.safeTop) +
                     ", " + std::to_string(screen.safeBottom) + " and fit " + std::to_string(screen.fitX) + " x " +
                     std::to_string(screen.fitY));
        const bool onPart = part.parent && frames.count(part.parent);
        const Frame parent = onPart ? frames[part.parent] : root;
        const eng::Size parentSize = onPart ? sizes[part.parent] : table->frame;
        const std::optional<eng::Size> size = contentSize(part);
        const eng::Size own = size.value_or(eng::Size());
        eng::Vec2 scale{part.scale, part.scale};
        if (part.fit) scale = {scale.x * screen.fitX, scale.y * screen.fitY};
        const eng::Vec2 at =
            layout::placeOf(part.position, screen, {own.width * scale.x, own.height * scale.y}, parentSize);
        // A menu places its items from its own corner; other nodes from their anchor.
        const eng::Vec2 anchor = part.kind == Kind::Menu ? eng::Vec2() : part.anchor;
        const eng::Vec2 corner{at.x - anchor.x * own.width * scale.x, at.y - anchor.y * own.height * scale.y};
        const Frame self{parent.map(corner), {parent.scale.x * scale.x, parent.scale.y * scale.y}};
        frames[part.id] = self;
        sizes[part.id] = own;
        if (part.bleeds || part.kind == Kind::Menu) continue;
        const eng::Vec2 low = self.map({0, 0}), high = self.map({own.width, own.height});
        EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= 1080 && high.y <= 1920)
            << "spans " << low.x << ", " << low.y << " to " << high.x << ", " << high.y;
      }
    }
  }
}

}  // namespace
