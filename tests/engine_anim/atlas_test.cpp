// Atlas text files: both layouts, texture coordinates, and refusal of
// malformed input with a message that points at the line.
#include "eng/anim/atlas.h"

#include <gtest/gtest.h>

#include "anim_support.h"
#include "eng/platform/files.h"

namespace {

using eng::Atlas;
using eng::AtlasRegion;

TEST(Atlas, OlderLayoutGivesPagesRegionsAndCoordinates) {
  std::string error;
  // The text is handed over directly, so the second argument only names the source. The folder
  // checked below is the part of that name up to its last slash.
  auto atlas = Atlas::parse(anim_test::readFixture("chain.atlas"), "anim/chain.atlas", &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->pages().size(), 1u);
  EXPECT_EQ(atlas->pages()[0].name, "chain.png");
  // The page size is the divisor for every coordinate below: 64 across and 32 down.
  EXPECT_EQ(atlas->pages()[0].width, 64);
  EXPECT_EQ(atlas->pages()[0].height, 32);
  EXPECT_TRUE(atlas->pages()[0].linear);
  EXPECT_FALSE(atlas->pages()[0].pma);
  EXPECT_EQ(atlas->folder(), "anim/");

  const AtlasRegion* arm = atlas->findRegion("arm");
  ASSERT_TRUE(arm);
  EXPECT_FALSE(arm->rotate);
  EXPECT_EQ(arm->width, 20);
  // The image was 24 wide before trimming and 20 are stored. With an offset of 2 on one side, 2
  // more were cut from the other.
  EXPECT_EQ(arm->originalWidth, 24);
  EXPECT_EQ(arm->offsetX, 2);
  EXPECT_EQ(arm->offsetY, 1);
  EXPECT_FLOAT_EQ(arm->u, 0);
  EXPECT_FLOAT_EQ(arm->u2, 20.0f / 64);
  EXPECT_FLOAT_EQ(arm->v2, 10.0f / 32);

  // Stored turned: it covers 20 x 10 pixels of the page although the image is 10 x 20.
  const AtlasRegion* head = atlas->findRegion("head");
  ASSERT_TRUE(head);
  EXPECT_TRUE(head->rotate);
  // The region starts at x 30 and covers 20 pixels across, giving 30/64 to 50/64. Using the
  // unturned width of 10 would end it at 40/64.
  EXPECT_FLOAT_EQ(head->u, 30.0f / 64);
  EXPECT_FLOAT_EQ(head->u2, 50.0f / 64);
  EXPECT_FLOAT_EQ(head->v2, 10.0f / 32);
  EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

// One text covers several things the parser has to accept: a header line before the first page,
// CRLF line ends, an unknown key inside a region, and a blank line that ends one page so that the
// next name is read as a page and not as a region.
TEST(Atlas, NewerLayoutWithHeaderBoundsOffsetsAndCrlf) {
  std::string text =
      "version: 4\r\n"
      "sheet.png\r\n"
      "\tsize: 128, 64\r\n"
      "\tfilter: Nearest, Nearest\r\n"
      "\tpma: true\r\n"
      "\trepeat: xy\r\n"
      "star\r\n"
      "\tbounds: 2, 4, 30, 20\r\n"
      "\toffsets: 1, 2, 32, 24\r\n"
      "\tcustom: anything\r\n"
      "frames/walk\r\n"
      "\tindex: 3\r\n"
      "\tbounds: 40, 0, 10, 10\r\n"
      "\r\n"
      "second.png\r\n"
      "\tsize: 16, 16\r\n"
      "dot\r\n"
      "\tbounds: 0, 0, 16, 16\r\n";
  std::string error;
  auto atlas = Atlas::parse(text, "sheet.atlas", &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->pages().size(), 2u);
  EXPECT_TRUE(atlas->pages()[0].pma);
  EXPECT_TRUE(atlas->pages()[0].repeatX && atlas->pages()[0].repeatY);
  EXPECT_FALSE(atlas->pages()[0].linear);
  const AtlasRegion* star = atlas->findRegion("star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->x, 2);
  EXPECT_EQ(star->y, 4);
  // The offsets line holds the x and y offset followed by the untrimmed width and height, here 1,
  // 2, 32 and 24.
  EXPECT_EQ(star->offsetY, 2);
  EXPECT_EQ(star->originalHeight, 24);
  const AtlasRegion* walk = atlas->findRegion("frames/walk");
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->index, 3);
  EXPECT_EQ(walk->originalWidth, 10);  // defaults to the trimmed size
  const AtlasRegion* dot = atlas->findRegion("dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->page, 1);
  // 16/16 comes from the second page's own size; divided by the first page's width of 128 it would
  // be 0.125.
  EXPECT_FLOAT_EQ(dot->u2, 1.0f);
}

// The text may begin with the marker $PAGE, which the test swaps for a valid page header, so that
// a case spells out only its faulty region.
struct BadAtlas {
  const char* what;
  const char* text;
  const char* message;  // part of the expected error
};

void PrintTo(const BadAtlas& c, std::ostream* os) { *os << c.what; }


// Ends in a newline, so the "r" written straight after the marker becomes a line of its own, the
// region's name. Positions in those cases are measured against this 32 x 32 page.
const char* kPage = "\np.png\nsize: 32, 32\n";

class AtlasMalformed : public ::testing::TestWithParam<BadAtlas> {};

TEST_P(AtlasMalformed, IsRefusedWithLineAndReason) {
  const BadAtlas& c = GetParam();
  std::string text = c.text;
  size_t mark = text.find("$PAGE");
  // 5 is the length of the marker, and only the first one is replaced. Cases about the page itself
  // carry no marker and pass through unchanged.
  if (mark != std::string::npos) text.replace(mark, 5, kPage);
  std::string error;
  EXPECT_EQ(Atlas::parse(text, "bad.atlas", &error), nullptr);
  // An error has to name both the file and the reason, so a refusal for some other cause fails the
  // case.
  EXPECT_NE(error.find("bad.atlas"), std::string::npos) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// The bounds cases miss by little. At x 30 a width of 4 ends at 34, past 32. The rotated 20 x 4
// region stands 20 high, so from y 20 it reaches 40, while unrotated it would end at 24 and fit.
// An offset of 2 plus a width of 4 makes 6, more than the original 5. In the last case the newline
// after the marker makes a blank line, which closes the page before the size key.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasMalformed,
    ::testing::Values(
        BadAtlas{"empty", "", "no page"},
        BadAtlas{"blank lines only", "\n\n\r\n", "no page"},
        BadAtlas{"no page size", "\np.png\nformat: RGBA8888\nr\nxy: 0, 0\nsize: 1, 1\n", "no usable page size"},
        BadAtlas{"missing colon", "$PAGEr\n  rotate false\n  xy: 0, 0\n  size: 4, 4\n", "region 'r'"},
        BadAtlas{"no bounds", "$PAGEr\n  rotate: false\n", "no position and size"},
        BadAtlas{"xy count", "$PAGEr\n  xy: 0\n  size: 4, 4\n", "needs 2 values"},
        BadAtlas{"bounds count", "$PAGEr\n  bounds: 0, 0, 4\n", "needs 4 values"},
        BadAtlas{"not integer", "$PAGEr\n  xy: 0, 1.5\n  size: 4, 4\n", "not an integer"},
        BadAtlas{"overflow", "$PAGEr\n  xy: 0, 99999999999\n  size: 4, 4\n", "not an integer"},
        BadAtlas{"negative xy", "$PAGEr\n  xy: -1, 0\n  size: 4, 4\n", "negative"},
        BadAtlas{"zero size", "$PAGEr\n  xy: 0, 0\n  size: 0, 4\n", "positive"},
        BadAtlas{"past the page", "$PAGEr\n  xy: 30, 0\n  size: 4, 4\n", "past the page"},
        BadAtlas{"rotated past the page", "$PAGEr\n  rotate: true\n  xy: 0, 20\n  size: 20, 4\n", "past the page"},
        BadAtlas{"offset past original", "$PAGEr\n  xy: 0, 0\n  size: 4, 4\n  orig: 5, 5\n  offset: 2, 0\n",
                 "does not fit"},
        BadAtlas{"rotate 180", "$PAGEr\n  rotate: 180\n  xy: 0, 0\n  size: 4, 4\n", "unsupported rotate"},
        BadAtlas{"unknown repeat", "\np.png\nsize: 32, 32\nrepeat: both\n", "unknown repeat"},
        BadAtlas{"unknown filter", "\np.png\nsize: 32, 32\nfilter: Smooth, Linear\n", "unknown filter"},
        BadAtlas{"unknown pma", "\np.png\nsize: 32, 32\npma: yes\n", "unknown pma"},
        BadAtlas{"duplicate region", "$PAGEr\n  xy: 0, 0\n  size: 4, 4\nr\n  xy: 4, 0\n  size: 4, 4\n", "duplicate"},
        BadAtlas{"absolute page", "\n/etc/p.png\nsize: 32, 32\n", "must be relative"},
        BadAtlas{"page outside", "\n../p.png\nsize: 32, 32\n", "must be relative"},
        BadAtlas{"key after page ended", "$PAGE\nsize: 4, 4\n", "outside any page"}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores, so "no page size" becomes
      // no_page_size. The descriptions must stay distinct after this. The cast is needed because
      // isalnum is undefined for negative char values.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Atlas, LongLinesAndTooManyPagesAreRefused) {
  std::string error;
  // 5000 characters stand where a region name would, so it is the length limit that refuses them.
  EXPECT_EQ(Atlas::parse("\np.png\nsize: 32, 32\n" + std::string(5000, 'x') + "\n", "long.atlas", &error), nullptr);
  EXPECT_NE(error.find("longer than 4096"), std::string::npos) << error;

  std::string many;
  // Each round opens with a blank line, which ends the page before it. Seventeen rounds make p0 to
  // p16, one page over the limit.
  for (int i = 0; i < 17; ++i) many += "\np" + std::to_string(i) + ".png\nsize: 4, 4\n";
  EXPECT_EQ(Atlas::parse(many, "many.atlas", &error), nullptr);
  EXPECT_NE(error.find("more than 16 pages"), std::string::npos) << error;
}

TEST(Atlas, LoadLogsMissingAndMalformedFiles) {
  // load has no error argument, so the log is the only place to see why it returned null. The
  // capture must exist before the first call.
  anim_test::LogCapture log;
  EXPECT_EQ(Atlas::load(anim_test::fixture("no-such.atlas")), nullptr);
  EXPECT_TRUE(log.contains("no-such.atlas")) << "missing file not named in the log";
  EXPECT_EQ(Atlas::load(anim_test::fixture("broken.atlas")), nullptr);
  EXPECT_TRUE(log.contains("broken.atlas: line 5")) << "the faulty line is not named";
  // A good file from the same directory loads, so the two refusals above are not the result of a
  // wrong fixture path.
  EXPECT_TRUE(Atlas::load(anim_test::fixture("chain.atlas")));
}

}  // namespace
