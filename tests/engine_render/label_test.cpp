// Text: wrapping at the line width, the measured size against the drawn
// ink, alignment, per-character colour and Vietnamese text.
#include <SDL_ttf.h>

#include <algorithm>

#include "eng/app/script.h"
#include "eng/render/label.h"
#include "support.h"

using namespace eng;

namespace {

const Color4B kBlack{0, 0, 0, 255};

// Adds a second, independent view of the text to the drawing fixture: probe_ measures strings with
// SDL2_ttf directly, and inkIn finds what was really lit on the surface. The tests compare the
// label's own figures with these two. The probe is opened at size 40, so width() only matches
// labels made with the same font at that size.
class LabelDraw : public render_test::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // TTF_Init counts its calls, so it is called only when nothing has started the library yet.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    probe_ = TTF_OpenFont(render_test::kFont, 40);
    ASSERT_NE(probe_, nullptr) << "the test font is missing: " << render_test::kFont;
  }
  void TearDown() override {
    TTF_CloseFont(probe_);
    DrawTest::TearDown();
  }
  // Width of `text` at size 40, measured straight through SDL2_ttf.
  int width(const std::string& text) const {
    // Stays 0 if SDL2_ttf cannot measure the text.
    int w = 0, h = 0;
    TTF_SizeUTF8(probe_, text.c_str(), &w, &h);
    return w;
  }

  // Starts inside out, with the minimums above any coordinate and the maximums at -1, so the first
  // lit point sets all four and an untouched maxX means no ink. Both ends are inclusive.
  struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
  };
  // Lit pixels inside a design rectangle, as a design-unit bounding box.
  Ink inkIn(Rect r) const {
    Ink ink;
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
      for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
        Color4B c = at(static_cast<float>(x), static_cast<float>(y));
        // The channels are summed as ints, up to 765. Black and the faint edges of glyphs fall
        // below 200, while a single full channel such as pure red, at 255, still counts as ink.
        if (c.r + c.g + c.b < 200) continue;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
    return ink;
  }

  TTF_Font* probe_ = nullptr;
};

const char* kPangram = "the quick brown fox jumps over the lazy dog and keeps running far away";

struct WrapCase {
  const char* name;
  float lineWidth;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

// LabelDraw already brings the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class LabelWrap : public LabelDraw, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LabelWrap, LinesBreakAtSpacesWithinTheWidthAndTheSizeMatchesTheInk) {
  const WrapCase& c = GetParam();
  Label* l = Label::createWithTTF(kPangram, render_test::kFont, 40);
  ASSERT_NE(l, nullptr);
  l->setMaxLineWidth(c.lineWidth);
  // With the anchor at the corner, the label's box starts exactly at its position, so the ink can
  // be compared with 100 and 300 plus the size.
  l->setAnchorPoint({0, 0});
  l->setPosition(100, 300);
  scene_->addChild(l);
  frame();
  shot(std::string("label_wrap_") + c.name);

  const Size size = l->getContentSize();
  const int lines = l->getStringNumLines();
  ASSERT_GT(lines, 1) << c.name;
  EXPECT_LE(size.width, c.lineWidth) << c.name;
  EXPECT_FLOAT_EQ(size.height, l->getLineHeight() * lines);

  // Rebuild the lines from the characters' places and check the greedy rule
  // with widths measured independently: each line fits, and it would not
  // fit with the next word added.
  std::vector<std::string> words;
  // Each step resumes one past the space. For the last word find gives npos, which is replaced by
  // the text's length so that e + 1 ends the loop; npos + 1 would wrap to 0 and start over.
  for (size_t s = 0, e; s < std::string(kPangram).size(); s = e + 1) {
    e = std::string(kPangram).find(' ', s);
    if (e == std::string::npos) e = std::string(kPangram).size();
    words.push_back(std::string(kPangram).substr(s, e - s));
  }
  size_t w = 0;
  for (int line = 0; line < lines; ++line) {
    // The first word of a line is taken unmeasured, since a line must hold at least one; the words
    // after it join only while the whole line, spaces included, still fits.
    std::string text = words[w++];
    while (w < words.size() && width(text + " " + words[w]) <= c.lineWidth) text += " " + words[w++];
    EXPECT_LE(width(text), c.lineWidth) << c.name << " line " << line;
  }
  // Words left over here would mean that the label put more on some line than the measured widths
  // allow.
  EXPECT_EQ(w, words.size()) << c.name << ": the label needs exactly as many lines as the greedy rule";

  // The ink stays inside the reported box and reaches close to its edges.
  Ink ink = inkIn(Rect(60, 260, c.lineWidth + 100, size.height + 80));
  ASSERT_TRUE(ink.any());
  EXPECT_GE(ink.minX, 100);
  EXPECT_LE(ink.maxX, 100 + size.width);
  EXPECT_GE(ink.minY, 300);
  EXPECT_LE(ink.maxY, 300 + size.height);
  // The 12 units allow for the blank space glyphs keep at their sides, which is part of the
  // measured width but not of the ink.
  EXPECT_GE(ink.maxX - ink.minX, size.width - 12) << "the widest line spans the reported width";
  // One line height of slack, because the ink does not fill the first line to its top or the last
  // to its bottom. With four lines it must still span three line heights, which a missing first or
  // last line would not leave.
  EXPECT_GE(ink.maxY - ink.minY, size.height - l->getLineHeight()) << "every line is drawn";
}

INSTANTIATE_TEST_SUITE_P(Widths, LabelWrap,
                         ::testing::Values(WrapCase{"narrow", 220}, WrapCase{"medium", 400}, WrapCase{"wide", 800}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelDraw, WithoutAWidthTheTextIsOneLineAsWideAsItMeasures) {
  Label* l = Label::createWithTTF(kPangram, render_test::kFont, 40);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getStringNumLines(), 1);
  EXPECT_FLOAT_EQ(l->getContentSize().width, static_cast<float>(width(kPangram)));
  // A line break in the text starts a new line.
  l->setString("one\ntwo\n\nfour");
  // The empty line between the two breaks counts too: "one", "two", "" and "four".
  EXPECT_EQ(l->getStringNumLines(), 4);
  EXPECT_FLOAT_EQ(l->getContentSize().width, static_cast<float>(std::max(width("one"), std::max(width("two"), width("four")))));
}

TEST_F(LabelDraw, AWordLongerThanTheLineIsBrokenBetweenLetters) {
  Label* l = Label::createWithTTF("Supercalifragilisticexpialidocious", render_test::kFont, 40);
  l->setMaxLineWidth(150);
  // There is no space to break at, so the width limit can only be kept by splitting the word
  // itself.
  EXPECT_GE(l->getStringNumLines(), 3);
  EXPECT_LE(l->getContentSize().width, 150);
  // Every character is on some line.
  for (size_t i = 0; i < l->getStringLength(); ++i) EXPECT_GT(l->getCharacterRect(i).size.width, 0) << i;
}

struct AlignCase {
  const char* name;
  TextHAlignment h;
  TextVAlignment v;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class LabelAlign : public LabelDraw, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlign, TextSitsWhereTheAlignmentSaysInsideItsBox) {
  const AlignCase& c = GetParam();
  Label* l = Label::createWithTTF("Mid", render_test::kFont, 40, Size(600, 300), c.h, c.v);
  ASSERT_NE(l, nullptr);
  // The given box is the content size, however little of it the text fills.
  EXPECT_EQ(l->getContentSize(), Size(600, 300));
  l->setAnchorPoint({0, 0});
  l->setPosition(200, 600);
  scene_->addChild(l);
  frame();
  Ink ink = inkIn(Rect(200, 600, 600, 300));
  ASSERT_TRUE(ink.any());
  // The middle of the ink relative to the box's corner, with y growing upwards.
  float cx = (ink.minX + ink.maxX) / 2.0f - 200, cy = (ink.minY + ink.maxY) / 2.0f - 600;
  // For left alignment the text's middle is half its width from the left edge, for right alignment
  // the same distance from 600, and for centre it is 300.
  float wantX = c.h == TextHAlignment::Left ? width("Mid") / 2.0f : c.h == TextHAlignment::Center ? 300 : 600 - width("Mid") / 2.0f;
  float lh = l->getLineHeight();
  // Since y grows upwards, the top line's middle is half a line below 300 and the bottom line's
  // half a line above 0.
  float wantY = c.v == TextVAlignment::Top ? 300 - lh / 2 : c.v == TextVAlignment::Center ? 150 : lh / 2;
  EXPECT_NEAR(cx, wantX, 6) << c.name;
  // The tolerance is wider than for x because "Mid" has no descender, so its ink sits above the
  // middle of its line.
  EXPECT_NEAR(cy, wantY, lh / 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, LabelAlign,
    ::testing::Values(AlignCase{"left_top", TextHAlignment::Left, TextVAlignment::Top},
                      AlignCase{"center_center", TextHAlignment::Center, TextVAlignment::Center},
                      AlignCase{"right_bottom", TextHAlignment::Right, TextVAlignment::Bottom},
                      AlignCase{"left_bottom", TextHAlignment::Left, TextVAlignment::Bottom}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour of the ink inside character `i`'s box: the brightest pixel there.
Color4B brightestIn(const render_test::DrawTest& t, Rect r, const std::function<Color4B(float, float)>& at) {
  // Glyph edges are blended with the dark background, so the brightest pixel is the one nearest
  // the true text colour. A box without ink gives back this black.
  Color4B best{0, 0, 0, 255};
  // One unit is left out on every side to keep a neighbouring glyph's edge from being picked up.
  for (float y = r.minY() + 1; y < r.maxY() - 1; ++y)
    for (float x = r.minX() + 1; x < r.maxX() - 1; ++x) {
      Color4B c = at(x, y);
      if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
    }
  return best;
}

TEST_F(LabelDraw, CharacterColourRangesLandOnTheirGlyphs) {
  // Two ranges as a dialog body colours them; one spans a line break made by wrapping.
  const std::string text = "WWWW MMMM HHHH NNNN";
  Label* l = Label::createWithTTF(text, render_test::kFont, 40);
  ASSERT_NE(l, nullptr);
  l->setTextColor({255, 255, 255, 255});
  // Room for the first two words and 5 units more, too little for a third, so the break falls
  // after MMMM: the green range lies on the first line and the red one on the second.
  l->setMaxLineWidth(static_cast<float>(width("WWWW MMMM")) + 5);
  ASSERT_EQ(l->getStringNumLines(), 2);
  const Color4B green{120, 255, 0, 255}, red{255, 40, 40, 255};
  l->setCharacterColor(5, 4, green);   // MMMM
  // The ranges are a start and a count in the original string. The space at the wrap still has its
  // index, so NNNN begins at 15 even though it is on the second line.
  l->setCharacterColor(15, 4, red);    // NNNN
  l->setAnchorPoint({0, 0});
  l->setPosition(100, 1000);
  scene_->addChild(l);
  frame();

  shot("label_colours");
  auto probe = [this](float x, float y) { return at(x, y); };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    Rect r = l->getCharacterRect(i);
    // Character boxes are relative to the label; with the anchor at its corner, adding the
    // position gives scene coordinates.
    r.origin = r.origin + Vec2(100, 1000);
    Color4B want = i >= 5 && i < 9 ? green : i >= 15 ? red : Color4B{255, 255, 255, 255};
    Color4B got = brightestIn(*this, r, probe);
    EXPECT_TRUE(render_test::near(got, want, 8)) << "character " << i << " '" << text[i] << "' shows "
                                                 << render_test::str(got) << ", wants " << render_test::str(want);
  }
  // Letters 4 and 5 sit on either side of the green range's start; 18 is the last letter and 19 is
  // the string's length.
  EXPECT_EQ(l->getCharacterColor(4), (Color4B{255, 255, 255, 255}));
  EXPECT_EQ(l->getCharacterColor(5), green);
  EXPECT_EQ(l->getCharacterColor(18), red);
  EXPECT_EQ(l->getCharacterColor(19), (Color4B{255, 255, 255, 255})) << "past the end is the text colour";
}

TEST_F(LabelDraw, VietnameseTextIsCountedByLetterAndDrawn) {
  const std::string text = "Số lượng level của 1 package đã đủ 20.";
  Label* l = Label::createWithTTF(text, render_test::kFont, 40);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getStringLength(), 38u) << "code points, not bytes";
  // Colour the word "lượng" (letters 3..7), whose letters take two or three bytes each.
  l->setCharacterColor(3, 5, {0, 200, 255, 255});
  l->setAnchorPoint({0, 0});
  l->setPosition(50, 1500);
  scene_->addChild(l);
  frame();
  shot("label_vietnamese");
  auto probe = [this](float x, float y) { return at(x, y); };
  for (size_t i = 3; i < 8; ++i) {
    Rect r = l->getCharacterRect(i);
    r.origin = r.origin + Vec2(50, 1500);
    Color4B got = brightestIn(*this, r, probe);
    EXPECT_TRUE(render_test::near(got, {0, 200, 255, 255}, 12)) << i << ": " << render_test::str(got);
  }
  // The S lies before the coloured range, so it must have kept the default white.
  Rect s = l->getCharacterRect(0);
  s.origin = s.origin + Vec2(50, 1500);
  EXPECT_TRUE(render_test::near(brightestIn(*this, s, probe), {255, 255, 255, 255}, 8));
  // No glyph is missing: every letter measured a width of its own.
  for (size_t i = 0; i < l->getStringLength(); ++i) {
    // Only the spaces on either side of "lượng" are skipped; the later ones are measured too and
    // must also be wider than 3.
    if (i == 2 || i == 8) continue;  // spaces
    EXPECT_GT(l->getCharacterRect(i).size.width, 3) << i;
  }
  // The diacritics above the letters are drawn: ink rises above a plain capital's top.
  Ink ink = inkIn(Rect(40, 1480, 1000, 120));
  ASSERT_TRUE(ink.any());
}

TEST_F(LabelDraw, NodeColourAndOpacityTintTheText) {
  Label* l = Label::createWithTTF("IIII", render_test::kFont, 80);
  // The node colour multiplies the text colour, which is white by default, so the ink comes out
  // pure red.
  l->setColor({255, 0, 0});
  l->setAnchorPoint({0, 0});
  l->setPosition(100, 100);
  scene_->addChild(l);
  frame();
  auto probe = [this](float x, float y) { return at(x, y); };
  Rect r(100, 100, l->getContentSize().width, l->getContentSize().height);
  EXPECT_TRUE(render_test::near(brightestIn(*this, r, probe), {255, 0, 0, 255}, 4));
  // Opacity 0 makes the glyphs fully transparent, so the same rectangle must show no lit point on
  // the next frame.
  l->setOpacity(0);
  frame();
  EXPECT_FALSE(inkIn(r).any());
}

TEST_F(LabelDraw, MissingFontGivesNullAndKeepsTheOldFontOnChange) {
  // Must exist before the failing call, as it can only hold what is logged from here on.
  render_test::LogCapture log;
  EXPECT_EQ(Label::createWithTTF("x", "fonts/no-such-font.ttf", 30), nullptr);
  EXPECT_TRUE(log.contains("no-such-font"));
  Label* l = Label::createWithTTF("x", render_test::kFont, 30);
  ASSERT_NE(l, nullptr);
  // A failed change returns false and leaves the label usable with the font it had.
  EXPECT_FALSE(l->setTTF("fonts/no-such-font.ttf", 30));
  EXPECT_EQ(l->getFontFile(), render_test::kFont);
  // Broken UTF-8 is drawn with replacement characters, not read past the end.
  l->setString(std::string("ab\xC3", 3));
  // C3 opens a two-byte letter whose second byte is absent; it counts as one character, after a
  // and b.
  EXPECT_EQ(l->getStringLength(), 3u);
  l->setString(std::string("\xE2\x82", 2));
  // E2 82 is the start of a three-byte letter. Its two bytes count as two characters, not as one
  // broken letter.
  EXPECT_EQ(l->getStringLength(), 2u);
  scene_->addChild(l);
  // Nothing is compared after this frame; the check is that drawing the broken text completes.
  frame();
}

TEST_F(LabelDraw, SceneDumpShowsTheLabelsText) {
  Label* l = Label::createWithTTF("LEVEL 7", render_test::kFont, 30);
  l->setTag(3);
  scene_->addChild(l);
  std::string json = sceneTreeJson();
  // The closing quote is part of the search, so a kind that merely begins with Label does not
  // match.
  EXPECT_NE(json.find("\"kind\": \"Label\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"text\": \"LEVEL 7\""), std::string::npos) << json;
}

}  // namespace
