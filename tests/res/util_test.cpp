#include <gtest/gtest.h>

#include <chrono>

#include "eng/app/director.h"
#include "eng/scene/node.h"
#include "eng/time/clock.h"
#include "res/util.h"

namespace {

TEST(UtilBytes, ShortIsUnsignedBigEndian) {
  struct Case {
    unsigned char b[2];
    int expected;
  };
  const Case cases[] = {{{0xFF, 0x01}, 0xFF01}, {{0x00, 0x00}, 0}, {{0xFF, 0xFF}, 65535},
                        {{0x01, 0x00}, 256},    {{0x00, 0x80}, 128}, {{0x80, 0x00}, 0x8000}};
  for (const auto& c : cases) EXPECT_EQ(Util::byteToShort(c.b), c.expected) << c.expected;
}

TEST(UtilBytes, IntIsSignedBigEndian) {
  struct Case {
    unsigned char b[4];
    std::int32_t expected;
  };
  const Case cases[] = {{{0xFF, 0xFF, 0xFF, 0xFE}, -2},
                        {{0x00, 0x00, 0x00, 0x00}, 0},
                        {{0x7F, 0xFF, 0xFF, 0xFF}, 2147483647},
                        {{0x80, 0x00, 0x00, 0x00}, -2147483647 - 1},
                        {{0x01, 0x02, 0x03, 0x04}, 0x01020304},
                        {{0x00, 0x00, 0x01, 0x00}, 256}};
  for (const auto& c : cases) EXPECT_EQ(Util::byteToInt(c.b), c.expected) << c.expected;
}

TEST(UtilClock, WallTimeThatAdvancesWithTheEngineFrames) {
  auto epochNow = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch()).count();
  auto start = Util::systemCurrentMilisecond();
  // Today's date, give or take what earlier frames of this process added.
  EXPECT_NEAR(static_cast<double>(start), static_cast<double>(epochNow), 60.0 * 60 * 1000);
  for (int i = 0; i < 60; ++i) eng::Director::instance().mainLoop(1.0f / 60);
  EXPECT_EQ(Util::systemCurrentMilisecond() - start, 1000);
}

// A window spends the night in the background running no frames, and one
// frame may stand for any span: neither moves the wall clock away from now.
TEST(UtilClock, AWindowReadsTheWallClockWhateverTheFramesSay) {
  auto epochNow = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  eng::setClockSource(eng::ClockSource::Wall);
  const auto before = epochNow();
  eng::Director::instance().mainLoop(3 * 3600.0f);
  const auto read = Util::systemCurrentMilisecond();
  const auto after = epochNow();
  eng::setClockSource(eng::ClockSource::EngineFrames);
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
}

TEST(UtilReScale, ShrinksTheLessStretchedAxisProportionally) {
  struct Case {
    float sx, sy;
    float expectX, expectY;
  };
  // Starting from a node scaled (2, 3).
  const Case cases[] = {
      {0.5f, 1.0f, 2.0f, 1.5f},   // taller screen: y shrinks by sx / sy
      {1.0f, 0.5f, 1.0f, 3.0f},   // wider screen: x shrinks by sy / sx
      {0.6f, 0.6f, 2.0f, 3.0f},   // design aspect: no change
  };
  for (const auto& c : cases) {
    eng::Node node;
    node.setScaleX(2);
    node.setScaleY(3);
    Util::reScaleSprite(&node, c.sx, c.sy);
    EXPECT_FLOAT_EQ(node.getScaleX(), c.expectX) << c.sx << "," << c.sy;
    EXPECT_FLOAT_EQ(node.getScaleY(), c.expectY) << c.sx << "," << c.sy;
  }
}

}  // namespace
