// Packs the fixture set with the packer and reads every packed file back
// with the game's readers.
#include <gtest/gtest.h>

#include "decode.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "fixture.h"
#include "pack/packer.h"
#include "res/image_pack.h"
#include "res/sound_extractor.h"
#include "res/sound_pack.h"
#include "res/text_pack.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

// Takes the standard fixture pack, made by the packer from known sources, and feeds its files to
// the game's readers, comparing the results with those sources. Texts and pictures are checked
// purely in memory through packed(), which returns a reference into the shared fixture and throws
// if the pack has no file of that name. Sounds need real directories, because extractSounds finds
// containers through eng::Files and writes its results to disk; SoundRoundTrip sets these up.
const fixture::Bytes& packed(const std::string& name) { return fixture::standard().packed.files.at(name); }

TEST(RoundTrip, TextsEqualTheirSourcesInBothLanguages) {
  const auto& set = fixture::standard();
  EXPECT_EQ(parseTextPack(packed(pack::kTextFileDefault), "default"), set.textsDefault);
  EXPECT_EQ(parseTextPack(packed(pack::kTextFileVn), "vn"), set.textsVn);
}

TEST(RoundTrip, TextsAreNotStoredInTheClear) {
  const auto& bytes = packed(pack::kTextFileDefault);
  // Built from a range, the string keeps zero bytes, so the search covers the whole file and not
  // just the part before the first zero.
  std::string raw(bytes.begin(), bytes.end());
  EXPECT_EQ(raw.find("Text 1"), std::string::npos);
}

TEST(RoundTrip, EveryPackedImageDecodesOnlyAfterItsHeaderRestore) {
  const auto& set = fixture::standard();
  auto entries = parseImagePack(packed(pack::kImageIndexFile), "images");
  ASSERT_EQ(entries.size(), set.plan.images.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = *entries[i];
    const auto& item = set.plan.images[i];
    SCOPED_TRACE(item.path);
    EXPECT_EQ(e.name, item.path);
    const auto& source = set.sources.at(item.path);
    auto want = decodePicture(source, item.path.ends_with(".jpg") ? 2 : 1);
    // The source itself must decode first, otherwise the size comparison further down would prove
    // nothing.
    ASSERT_TRUE(want.ok);
    // A picture without a container is shipped as a plain file: the index still lists it, with
    // size 0, and there is nothing to restore.
    if (item.container.empty()) {
      EXPECT_EQ(e.size, 0);
      continue;
    }
    ASSERT_EQ(e.parts.size(), 1u);
    EXPECT_EQ(e.parts[0], item.container);
    EXPECT_EQ(e.imageType, item.path.ends_with(".jpg") ? 2 : 1);
    const auto& container = packed(e.parts[0]);
    // Checked before the copy below, since iterators past the end of the container would be
    // undefined behaviour.
    ASSERT_LE(std::size_t(e.offsets[0]) + std::size_t(e.size), container.size());
    std::vector<unsigned char> stored(container.begin() + e.offsets[0], container.begin() + e.offsets[0] + e.size);
    // The bytes as stored must not open as a picture; only extractImage, which puts the header
    // back, makes them readable.
    EXPECT_FALSE(decodePicture(stored, e.imageType).ok);
    auto restored = extractImage(container, e);
    ASSERT_TRUE(restored.has_value());
    auto got = decodePicture(*restored, e.imageType);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
    // A PNG comes back byte for byte; a JPEG differs only where the packer
    // normalised its JFIF segment.
    if (e.imageType == 1) {
      EXPECT_EQ(*restored, source);
    }
  }
}

TEST(RoundTrip, StoredHeaderBytesDifferFromTheRestoredOnes) {
  auto entries = parseImagePack(packed(pack::kImageIndexFile), "images");
  for (const auto& e : entries) {
    // Entries of size 0 have no part to look up, so parts[0] must not be touched for them.
    if (e->size == 0) continue;
    const auto& container = packed(e->parts[0]);
    auto restored = extractImage(container, *e);
    ASSERT_TRUE(restored);
    // Each header byte is compared by itself, as a single one left unmasked would not show when
    // the header is compared as a whole.
    for (std::size_t i = 0; i < imageHeaderLength(e->imageType); ++i)
      EXPECT_NE(container[std::size_t(e->offsets[0]) + i], (*restored)[i]) << e->name << " byte " << i;
  }
}

// Puts the fixture pack on disk as an asset directory, with a second directory to receive the
// extracted sounds.
class SoundRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::writeAssets(fixture::standard(), assets.path());
    eng::Files::instance().setAssetRoots({assets.path() + "/"});
    eng::Files::instance().setWritablePath(writable.path());
    // extractSounds does not create directories, so a missing "sound" would make each write fail.
    eng::Files::instance().createDirectories(writable / "sound");
  }
  // eng::Files outlives the test and must not keep a root that is about to be deleted.
  void TearDown() override { eng::Files::instance().setAssetRoots({}); }
  TempDir assets, writable;
};

TEST_F(SoundRoundTrip, EveryExtractedSoundIsByteIdenticalToItsSource) {
  const auto& set = fixture::standard();
  // The parser gives two views: entries lists every sound in record order, groups is the work list
  // that extraction follows.
  auto pack = parseSoundPack(packed(pack::kSoundIndexFile), "sounds");
  ASSERT_EQ(pack.entries.size(), set.plan.sounds.size());
  ASSERT_TRUE(extractSounds(pack.groups, writable.path()));
  for (const auto& s : set.plan.sounds) {
    SCOPED_TRACE(s.path);
    // An empty sound must exist as a file of zero bytes, which its content alone would not prove.
    ASSERT_TRUE(std::filesystem::exists(writable / s.path));
    auto got = fixture::readFile(writable / s.path);
    if (s.kind == pack::PlanSound::Kind::Empty) EXPECT_TRUE(got.empty());
    else EXPECT_EQ(got, set.sources.at(s.path));
  }
}

TEST_F(SoundRoundTrip, RecordKindsBecomeTheirGroups) {
  auto pack = parseSoundPack(packed(pack::kSoundIndexFile), "sounds");
  // snd1 holds three kind-1 sounds: one group, read once, in record order.
  ASSERT_EQ(pack.groups.size(), 4u);
  EXPECT_EQ(pack.groups[0]->standalone, 0);
  EXPECT_EQ(pack.groups[0]->container, "datar/snd1.dat");
  ASSERT_EQ(pack.groups[0]->entries.size(), 3u);
  EXPECT_EQ(pack.groups[0]->entries[0]->name, "sound/s1.mp3");
  EXPECT_EQ(pack.groups[0]->entries[1]->name, "sound/s2.mp3");
  EXPECT_EQ(pack.groups[0]->entries[2]->name, "sound/s3.wav");
  for (std::size_t g = 1; g < 4; ++g) {
    EXPECT_EQ(pack.groups[g]->standalone, 1);
    // A standalone group names no container of its own, since each slice of its sound carries its
    // own container name.
    EXPECT_TRUE(pack.groups[g]->container.empty());
    EXPECT_EQ(pack.groups[g]->entries.size(), 1u);
  }
  // The number of parts tells the standalone sounds apart: three slices, an empty sound with none,
  // then two slices.
  EXPECT_EQ(pack.groups[1]->entries[0]->parts.size(), 3u);
  EXPECT_EQ(pack.groups[2]->entries[0]->parts.size(), 0u);
  EXPECT_EQ(pack.groups[3]->entries[0]->parts.size(), 2u);
}

}  // namespace
