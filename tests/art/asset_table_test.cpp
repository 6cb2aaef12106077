// The asset table reader: what it accepts, and the slips it must refuse.
#include <gtest/gtest.h>

#include "asset_table.h"

namespace {

TEST(AssetTable, ReadsEveryKindOfEntry) {
  // The third line ends in \r\n on purpose: the carriage return must not become part of the flag.
  const std::string text =
      "# comment\n"
      "image a/b.png 10 20\n"
      "image a/t.png 4 4 transparent\r\n"
      "rect a/b.png left 0 0 5 20\n"
      "skeleton spine/x/x idle win\n"
      "file particle/p.xml\n";
  art::AssetTable t;
  std::string error;
  ASSERT_TRUE(art::parseAssetTable(text, t, error)) << error;
  ASSERT_EQ(t.images.size(), 2u);
  EXPECT_EQ(t.images[0].width, 10);
  EXPECT_FALSE(t.images[0].transparent);
  EXPECT_TRUE(t.images[1].transparent);
  ASSERT_NE(t.findRect("a/b.png", "left"), nullptr);
  EXPECT_EQ(t.findRect("a/b.png", "left")->h, 20);
  // A rect is looked up by image and name together, so "left" of a/b.png is not found under
  // a/t.png.
  EXPECT_EQ(t.findRect("a/t.png", "left"), nullptr);
  ASSERT_EQ(t.skeletons.size(), 1u);
  EXPECT_EQ(t.skeletons[0].clips, (std::vector<std::string>{"idle", "win"}));
  // Images come first, then three files for each skeleton, then plain files. Rects and clips add
  // no output of their own.
  const std::vector<std::string> expected = {"a/b.png", "a/t.png", "spine/x/x.json", "spine/x/x.atlas",
                                             "spine/x/x.png", "particle/p.xml"};
  EXPECT_EQ(t.outputs(), expected);
}

TEST(AssetTable, RefusesBrokenLines) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"image a.png 10\n", "size missing"},
      {"image a.png 10 x\n", "size not a number"},
      {"image a.png 10 10x\n", "trailing garbage in a number"},
      {"image a.png 0 10\n", "empty image"},
      {"image a.png 10 10 shiny\n", "unknown flag"},
      {"image /abs.png 10 10\n", "absolute path"},
      {"image ../up.png 10 10\n", "path leaving the root"},
      {"image a.png 10 10\nimage a.png 10 10\n", "duplicate image"},
      {"rect a.png r 0 0 1 1\n", "rect before its image"},
      {"image a.png 10 10\nrect a.png r 0 0 1 1\nrect a.png r 1 1 1 1\n", "duplicate rect name"},
      {"skeleton spine/x\n", "skeleton without clips"},
      {"picture a.png 1 1\n", "unknown entry"},
  };
  // Each case gets a fresh table, so a duplicate can only come from the case's own text. Refusing
  // is not enough: the message must also contain the word "line", so an empty or vague error fails
  // too.
  for (const Case& c : cases) {
    art::AssetTable t;
    std::string error;
    EXPECT_FALSE(art::parseAssetTable(c.text, t, error)) << c.why;
    EXPECT_NE(error.find("line"), std::string::npos) << c.why << ": " << error;
  }
}

}  // namespace
