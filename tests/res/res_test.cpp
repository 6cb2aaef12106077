// Res over a packaged asset directory made from the fixture set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "fixture.h"
#include "res/res.h"
#include "res/res_default.h"
#include "res/sound.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

// Starts Res on temporary asset directories and checks the tables it loads and the sounds its
// worker thread unpacks into the writable directory. Res and eng::Files are single shared objects,
// so what one test loads is still there when the next begins; SetUp and TearDown set and clear the
// paths and the log state around each test. initRes loads texts and pictures before it returns,
// while the sounds arrive on the worker, so a test calls joinSoundThread before it looks at
// soundReady, soundEntries or the extracted files.
class ResTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    eng::Files::instance().setWritablePath(writable.path());
  }
  void TearDown() override {
    // The worker may still be reading assets, so it is joined before the roots are cleared and
    // before the temporary directories are destroyed with the fixture.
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
  // The second round loads into the same object. The size checks below would fail if initRes
  // appended to the tables instead of replacing them.
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Res::initRes(language);
    Res* r = Res::getInstance();
    const auto& texts = language == 1 ? set.textsVn : set.textsDefault;
    // A text the Vietnamese table leaves empty shows in English.
    for (int i = 0; i < ResDefault::kStringCount; ++i) {
      const std::string& own = texts[std::size_t(i)];
      EXPECT_EQ(Res::getString(i), own.empty() ? set.textsDefault[std::size_t(i)] : own) << i;
    }
    ASSERT_EQ(r->imageEntries.size(), set.plan.images.size());
    EXPECT_EQ(r->imageEntries[2]->name, "pics/c.jpg");
    EXPECT_EQ(r->imageEntries[2]->imageType, 2);
    // A size of 0 marks a picture that lies in no container. It keeps its entry so that the
    // positions still match the plan.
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
    // A new directory for each round keeps the first one free of an index. It is deleted at the
    // end of the round, after the worker has been joined.
    TempDir dir;
    if (present) fixture::writeFile(dir / "datar/dat246s1.dat", {});
    useAssets(dir.path());
    Res::initRes(0);
    Res* r = Res::getInstance();
    r->joinSoundThread();
    EXPECT_TRUE(r->soundReady);
    // The tables must be empty even if an earlier test in the same process had filled them.
    EXPECT_TRUE(r->soundEntries.empty());
    EXPECT_TRUE(r->imageEntries.empty());
    EXPECT_TRUE(std::filesystem::is_directory(writable / "sound"));
  }
}

// The browser brings the sound packs after the first frame: their absence at
// start is no fault and is not logged; when they arrive they are unpacked.
// Anywhere else a missing pack is logged.
TEST_F(ResTest, SoundPacksStillComingAreNotMissedAtStart) {
  for (bool coming : {true, false}) {
    SCOPED_TRACE(coming);
    TempDir dir;
    fixture::writeAssets(fixture::standard(), dir.path());
    // Only the sound index is taken away; the containers stay, so the missing index is the one
    // thing that can be logged about sounds.
    std::filesystem::remove(dir / "datar/dat246s1.dat");
    useAssets(dir.path());
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the old sink is put back before that vector goes out
    // of scope, and only after the worker, which may log too, has ended.
    eng::LogSink previous = eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    setSoundsStillComing(coming);
    Res::initRes(0);
    Res* r = Res::getInstance();
    r->joinSoundThread();
    setSoundsStillComing(false);
    eng::setLogSink(previous);
    const bool missed = std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l == "datar/dat246s1.dat is missing"; });
    EXPECT_EQ(missed, !coming);
    // The texts and pictures are there either way.
    EXPECT_EQ(r->imageEntries.size(), fixture::standard().plan.images.size());
    if (!coming) continue;
    fixture::writeAssets(fixture::standard(), dir.path());
    // Loading the sounds again needs no second initRes; starting the worker once the index is in
    // place is enough.
    r->startLosdzSound();
    r->joinSoundThread();
    EXPECT_TRUE(r->soundReady);
    EXPECT_EQ(r->soundEntries.size(), fixture::standard().plan.sounds.size());
  }
}

TEST_F(ResTest, AFailedStandaloneWriteLeavesSoundReadyFalse) {
  TempDir dir;
  // A standalone sound whose directory cannot exist: "sound" is a file.
  fixture::writeAssets(fixture::standard(), dir.path());
  useAssets(dir.path());
  std::filesystem::remove_all(writable / "sound");
  // With a plain file of that name in the way, neither the directory nor anything in it can be
  // created, and a standalone sound that cannot be written makes the whole extraction fail.
  fixture::writeFile(writable / "sound", {1});
  Res::initRes(0);
  Res* r = Res::getInstance();
  r->joinSoundThread();
  // An earlier test may have left the flag true, so starting again has to reset it as well.
  EXPECT_FALSE(r->soundReady);
  std::filesystem::remove(writable / "sound");
}

TEST_F(ResTest, TableLookups) {
  // The asset directory is empty here, so the names below come from the built-in tables and not
  // from a pack.
  useAssets(assets.path());
  Res::initRes(0);
  EXPECT_EQ(Res::getImg(12), "gameplay/bg.jpg");
  EXPECT_EQ(Res::getImg(56), "setting/Loading.png");
  EXPECT_EQ(Res::getSound(27), "sound/swap_box.mp3");
  EXPECT_EQ(Res::getFullPathSound(3), writable.path() + "/sound/click_button.mp3");
  // An index one past the end or below zero gives an empty string instead of reading outside the
  // table.
  EXPECT_EQ(Res::getSound(ResDefault::kSoundCount), "");
  EXPECT_EQ(Res::getImg(-1), "");
  EXPECT_EQ(Res::getString(ResDefault::kStringCount), "");
  Res* r = Res::getInstance();
  // findIdx is the reverse of getImg: it gives the position of a path, and -1 for a path the table
  // does not hold.
  EXPECT_EQ(r->findIdx("gameplay/fire/10.png"), 35);
  EXPECT_EQ(r->findIdx("common/bg_black_round.png"), 0);
  EXPECT_EQ(r->findIdx("gameplay/fire/23.png"), -1);
}

TEST_F(ResTest, RestartingTheWorkerWaitsForThePreviousOne) {
  fixture::writeAssets(fixture::standard(), assets.path());
  useAssets(assets.path());
  Res::initRes(0);
  Res* r = Res::getInstance();
  // Together with the start inside initRes this makes four runs. The entry count below must be
  // that of a single load, so runs may neither overlap nor add up.
  for (int i = 0; i < 3; ++i) r->startLosdzSound();
  r->joinSoundThread();
  EXPECT_TRUE(r->soundReady);
  EXPECT_EQ(r->soundEntries.size(), fixture::standard().plan.sounds.size());
}

}  // namespace
