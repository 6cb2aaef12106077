// The move counter on the rendered frame: at least as tall as the level
// plaque's text, and at least 4.5:1 in contrast against every pixel behind
// its letters, in a tall and in a wide window.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "eng/app/surface.h"
#include "eng/base/view.h"
#include "eng/render/label.h"
#include "play_fixture.h"
#include "shared/geometry_print.h"

namespace {

using namespace play_test;

const char* kBoard = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";

// Turns an 8-bit sRGB value into linear light, with the straight segment for the darkest values.
// For example 128 becomes about 0.216, not 0.5.
double channel(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(eng::Color4B c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
// The order of the colours does not matter. Equal colours give 1, and black on white gives (1 +
// 0.05) / (0 + 0.05) = 21.
double contrast(eng::Color4B a, eng::Color4B b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Where a text's letters are drawn: the pixels that change when it is
// hidden, and what stands behind them.
struct Letters {
  // Starting values that the first letter pixel replaces. With no pixels found, height() means
  // nothing and worstContrast would pass any lower limit, so check the pixel count first.
  int pixels = 0, top = 1 << 30, bottom = -1;
  double worstContrast = 1e9;
  int height() const { return bottom - top + 1; }
};

// Draws the play screen into a headless surface of the size given by the parameter. The design
// resolution stays the same, so the two windows differ in how the layout is fitted to them.
class CounterLegibility : public PlayTest, public ::testing::WithParamInterface<eng::Size> {
 protected:
  std::vector<std::string> records() const override { return {kBoard}; }
  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    const eng::Size frame = GetParam();
    eng::View::instance().setDesignResolutionSize({1080, 1920});
    eng::View::instance().setFrameSize(frame);
    surface = eng::Surface::createHeadless(frame);
    ASSERT_TRUE(surface);
  }
  void TearDown() override {
    PlayTest::TearDown();
    // Released here rather than by the destructor, so that it is gone before SDL_Quit runs.
    surface.reset();
    // The view is shared by the whole process, so the frame size is put back for tests that
    // follow.
    eng::View::instance().setFrameSize({1080, 1920});
    SDL_Quit();
  }
  // Draws the frame again with time standing still.
  std::vector<eng::Color4B> draw() {
    eng::Director::instance().mainLoop(0);
    const eng::Size f = GetParam();
    std::vector<eng::Color4B> px;
    // Row by row from y = 0; lettersOf relies on this order to get a row back from an index.
    for (int y = 0; y < static_cast<int>(f.height); ++y)
      for (int x = 0; x < static_cast<int>(f.width); ++x) px.push_back(surface->pixelAt(x, y));
    return px;
  }
  // Draws the frame with and without the label. Pixels that differ are its letters, and the second
  // frame shows what stands behind them. The label is left visible.
  Letters lettersOf(eng::Label* label) {
    label->setVisible(true);
    const std::vector<eng::Color4B> shown = draw();
    label->setVisible(false);
    const std::vector<eng::Color4B> hidden = draw();
    label->setVisible(true);
    // Contrast is taken from the label's own colour, because pixels at the edges of letters are
    // already blended with the background.
    const eng::Color4B ink = label->getTextColor();
    const int width = static_cast<int>(GetParam().width);
    Letters l;
    for (size_t i = 0; i < shown.size(); ++i) {
      const eng::Color4B a = shown[i], b = hidden[i];
      // Leaves out faint edge pixels: a change of 7 in each channel sums to 21 and is skipped,
      // while 8 in each makes 24 and counts.
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
      // In a frame 1080 wide, index 2165 is in row 2.
      const int y = static_cast<int>(i) / width;
      ++l.pixels;
      l.top = std::min(l.top, y);
      l.bottom = std::max(l.bottom, y);
      l.worstContrast = std::min(l.worstContrast, contrast(ink, b));
    }
    return l;
  }
  // The frame as the player sees it, kept in the build tree for a look.
  void saveShot() {
    draw();
    const std::string shots = PEBBLEWAY_BINARY_DIR "/play_shots";
    std::filesystem::create_directories(shots);
    const eng::Size f = GetParam();
    EXPECT_TRUE(eng::Director::instance().saveScreenshot(shots + "/counter_" + std::to_string(int(f.width)) + "x" +
                                                         std::to_string(int(f.height)) + ".png"));
  }
  std::unique_ptr<eng::Surface> surface;
};

TEST_P(CounterLegibility, TheCounterIsAsTallAsThePlaqueTextAndStandsOutFromWhatIsBehindIt) {
  for (int level : {421, 440}) {
    SCOPED_TRACE("level " + std::to_string(level));
    screen->readData(level);
    // Waits for stars still being worked out, so that they cannot appear between the two draws
    // that lettersOf compares.
    if (screen->starWorker().pending()) screen->placeStars(screen->starWorker().wait());
    frames(30);
    if (level == 421) saveShot();
    eng::Label* counter = screen->moveCountLabel();
    eng::Label* plaque = screen->levelLabel();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(plaque, nullptr);
    // Measured with the texts the player sees, since the contrast depends on which pixels the real
    // letters cover.
    const Letters moves = lettersOf(counter), title = lettersOf(plaque);
    ASSERT_GT(moves.pixels, 20) << "the counter is drawn";
    ASSERT_GT(title.pixels, 20) << "the plaque's text is drawn";
    EXPECT_GE(moves.worstContrast, 4.5) << "against the pixels behind the counter's letters";
    // Heights compared on one word in capitals, so that the counter's
    // brackets do not count as letters.
    const std::string counterText = counter->getString(), plaqueText = plaque->getString();
    counter->setString("LEVEL");
    plaque->setString("LEVEL");
    const Letters movesWord = lettersOf(counter), titleWord = lettersOf(plaque);
    // Both labels get their own texts back, as the loop goes on with the same screen.
    counter->setString(counterText);
    plaque->setString(plaqueText);
    EXPECT_GE(movesWord.height(), titleWord.height())
        << "counter " << movesWord.height() << " px, plaque " << titleWord.height() << " px";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, CounterLegibility,
                         ::testing::Values(eng::Size{1080, 1920}, eng::Size{1280, 720}),
                         [](const ::testing::TestParamInfo<eng::Size>& info) {
                           // A test name may hold only letters, digits and underscores. The cast
                           // to int avoids the decimal point that std::to_string would write for a
                           // float, giving 1280x720.
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
