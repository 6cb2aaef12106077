// Image lookups by index: an index past the table and a picture that cannot
// be read give nothing with one log line, never a crash or a log line per
// lookup.
#include <gtest/gtest.h>

#include <climits>

#include "eng/base/log.h"
#include "eng/base/ref.h"
#include "eng/platform/files.h"
#include "eng/render/texture_cache.h"
#include "fixture.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/res_default.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

class MySpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    previous = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
    eng::Files::instance().setWritablePath(writable.path());
    // No image index: every picture is a plain file under the asset root.
    fixture::writeFile(assets / ResDefault::R_Img[3], fixture::makePng(4, 4));
    fixture::writeFile(assets / ResDefault::R_Img[1], {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    eng::Files::instance().setAssetRoots({assets.path() + "/"});
    Res::initRes(0);
    Res::getInstance()->joinSoundThread();
    lines.clear();
  }
  void TearDown() override {
    for (int i : {1, 2, 3}) eng::TextureCache::instance().removeTextureForKey(Res::getImg(i));
    // The sprites made here and the pictures the cache let go are
    // autoreleased: a frame would free them, this test has no frames.
    eng::AutoreleasePool::instance().drain();
    eng::Files::instance().setAssetRoots({});
    eng::setLogSink(previous);
    eng::setLogQuiet(false);
  }
  size_t linesNaming(const std::string& what) const {
    size_t n = 0;
    for (const std::string& l : lines) n += l.find(what) != std::string::npos;
    return n;
  }
  TempDir assets, writable;
  std::vector<std::string> lines;
  eng::LogSink previous;
};

TEST_F(MySpriteTest, AnIndexOutsideTheTableGivesABlankSpriteAndALogLine) {
  for (int index : {ResDefault::kImageCount, ResDefault::kImageCount + 1000, 1 << 24, INT_MAX, -1, INT_MIN}) {
    lines.clear();
    EXPECT_EQ(MySprite::getTexttureCacle(index), nullptr) << index;
    eng::Sprite* s = MySprite::create(index, eng::Rect(0, 0, 10, 10));
    ASSERT_NE(s, nullptr) << index;
    EXPECT_EQ(s->getTexture(), nullptr) << index;
    EXPECT_EQ(MySprite::createSpriteFrame(index, eng::Rect(0, 0, 1, 1)), nullptr) << index;
    // One line from each of the three calls above: the texture lookup, the sprite and the sprite
    // frame.
    EXPECT_EQ(linesNaming("no image of index " + std::to_string(index)), 3u) << index;
  }
}

TEST_F(MySpriteTest, APictureThatCannotBeReadIsTriedOnceAndRemembered) {
  struct Case {
    int index;
    const char* what;
  };
  for (const Case& c : {Case{1, "not a picture"}, Case{2, "missing"}}) {
    const std::string path = Res::getImg(c.index);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MySprite::getTexttureCacle(c.index), nullptr) << c.what;
    EXPECT_EQ(MySprite::create(c.index)->getTexture(), nullptr) << c.what;
    // Four lookups, three direct and one through create, still leave a single log line naming the
    // path.
    EXPECT_EQ(linesNaming(path), 1u) << c.what;
  }
  // A good picture still loads, and stays in the cache.
  eng::Texture* good = MySprite::getTexttureCacle(3);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(MySprite::getTexttureCacle(3), good);
  EXPECT_EQ(linesNaming(Res::getImg(3)), 0u);
}

TEST_F(MySpriteTest, ReadingTheImageIndexAgainGivesFailedPicturesAnotherTry) {
  EXPECT_EQ(MySprite::getTexttureCacle(1), nullptr);
  fixture::writeFile(assets / ResDefault::R_Img[1], fixture::makePng(4, 4));
  Res::initRes(0);
  Res::getInstance()->joinSoundThread();
  EXPECT_NE(MySprite::getTexttureCacle(1), nullptr);
}

}  // namespace
