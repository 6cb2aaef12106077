// Res over a packaged asset directory made from the fixture set.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "fixture.h"
#include "res/res.h"
#include "res/res_default.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

class ResTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    eng::Files::instance().setWritablePath(writable.path());
  }
  void TearDown() override {
    Res::getInstance()->joinSoundThread();
    eng::Files::instance().setAssetRoots({});
    eng::setLogQuiet(false);
  }
  void useAssets(const std::string& dir) { eng::Files::instance().setAssetRoots({dir + "/"}); }
  TempDir assets, writable;
};

TEST_F(ResTest, InitReadsTheTablesAndExtractsTheSounds) {
  const auto& set = fixture::standard();
  fixture::writeAssets(set, assets.path());
  useAssets(assets.path());
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Res::initRes(language);
    Res* r = Res::getInstance();
    const auto& texts = language == 1 ? set.textsVn : set.textsDefault;
    for (int i = 0; i < ResDefault::kStringCount; ++i) EXPECT_EQ(Res::getString(i), texts[std::size_t(i)]) << i;
    ASSERT_EQ(r->imageEntries.size(), set.plan.images.size());
    EXPECT_EQ(r->imageEntries[2]->name, "pics/c.jpg");
    EXPECT_EQ(r->imageEntries[2]->imageType, 2);
    EXPECT_EQ(r->imageEntries[1]->size, 0);
    r->joinSoundThread();
    EXPECT_TRUE(r->soundReady);
    EXPECT_EQ(r->soundEntries.size(), set.plan.sounds.size());
    for (const auto& s : set.plan.sounds) {
      if (s.kind == pack::PlanSound::Kind::Empty) continue;
      EXPECT_EQ(fixture::readFile(writable / s.path), set.sources.at(s.path)) << s.path;
    }
  }
}

TEST_F(ResTest, AMissingOrEmptySoundIndexSetsSoundReadyAtOnce) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    TempDir dir;
    if (present) fixture::writeFile(dir / "datar/dat246s1.dat", {});
    useAssets(dir.path());
    Res::initRes(0);
    Res* r = Res::getInstance();
    r->joinSoundThread();
    EXPECT_TRUE(r->soundReady);
    EXPECT_TRUE(r->soundEntries.empty());
    EXPECT_TRUE(r->imageEntries.empty());
    EXPECT_TRUE(std::filesystem::is_directory(writable / "sound"));
  }
}

TEST_F(ResTest, AFailedStandaloneWriteLeavesSoundReadyFalse) {
  TempDir dir;
  // A standalone sound whose directory cannot exist: "sound" is a file.
  fixture::writeAssets(fixture::standard(), dir.path());
  useAssets(dir.path());
  std::filesystem::remove_all(writable / "sound");
  fixture::writeFile(writable / "sound", {1});
  Res::initRes(0);
  Res* r = Res::getInstance();
  r->joinSoundThread();
  EXPECT_FALSE(r->soundReady);
  std::filesystem::remove(writable / "sound");
}

TEST_F(ResTest, TableLookups) {
  useAssets(assets.path());
  Res::initRes(0);
  EXPECT_EQ(Res::getImg(12), "gameplay/bg.jpg");
  EXPECT_EQ(Res::getImg(56), "setting/Loading.png");
  EXPECT_EQ(Res::getSound(27), "sound/swap_box.mp3");
  EXPECT_EQ(Res::getFullPathSound(3), writable.path() + "/sound/click_button.mp3");
  EXPECT_EQ(Res::getSound(ResDefault::kSoundCount), "");
  EXPECT_EQ(Res::getImg(-1), "");
  EXPECT_EQ(Res::getString(ResDefault::kStringCount), "");
  Res* r = Res::getInstance();
  EXPECT_EQ(r->findIdx("gameplay/fire/10.png"), 35);
  EXPECT_EQ(r->findIdx("common/bg_black_round.png"), 0);
  EXPECT_EQ(r->findIdx("gameplay/fire/23.png"), -1);
}

TEST_F(ResTest, RestartingTheWorkerWaitsForThePreviousOne) {
  fixture::writeAssets(fixture::standard(), assets.path());
  useAssets(assets.path());
  Res::initRes(0);
  Res* r = Res::getInstance();
  for (int i = 0; i < 3; ++i) r->startLosdzSound();
  r->joinSoundThread();
  EXPECT_TRUE(r->soundReady);
  EXPECT_EQ(r->soundEntries.size(), fixture::standard().plan.sounds.size());
}

}  // namespace
