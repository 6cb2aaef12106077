// Every prefix and every single-byte corruption of the small packed files
// is read without reading past the bytes given (run it in the sanitizer
// build to see that); a cut-off record ends the reading with a log line.
#include <gtest/gtest.h>

#include <cstring>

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

using Bytes = fixture::Bytes;

// Feeds damaged copies of the packed text, image and sound files to their parsers and extractors,
// and checks that what comes back agrees with the undamaged file. One helper cuts a file at every
// length; other tests overwrite single bytes, falsify a record length or shorten a container. The
// fixture collects log lines, which is how a test tells a clean end from a broken-off record.
// Tests that count clean ends therefore empty the collected lines before each parse.
const Bytes& packed(const std::string& name) { return fixture::standard().packed.files.at(name); }

// Each prefix is copied into a buffer of exactly its size, so the sanitizer
// sees any read past it.
template <typename Fn>
void forEachPrefix(const Bytes& full, Fn fn) {
  // The upper bound is included, so the last round passes the complete file.
  for (std::size_t n = 0; n <= full.size(); ++n) {
    // An empty prefix still gets a one-byte buffer, but the span handed on has length 0.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[n == 0 ? 1 : n]);
    if (n) std::memcpy(exact.get(), full.data(), n);
    fn(std::span<const unsigned char>(exact.get(), n), n);
  }
}

class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // object goes.
    previous = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    eng::setLogSink(previous);
    eng::setLogQuiet(false);
  }
  std::vector<std::string> lines;
  eng::LogSink previous;
};

using Truncation = QuietLog;

TEST_F(Truncation, TextFilePrefixesKeepTheWholeRecordsBeforeTheCut) {
  const auto& full = packed(pack::kTextFileDefault);
  auto all = parseTextPack(full, "t");
  ASSERT_EQ(all.size(), pack::kTextCount);
  std::size_t boundaries = 0;
  // A failed ASSERT inside the lambda returns from the lambda alone; the remaining prefixes are
  // still tried.
  forEachPrefix(full, [&](std::span<const unsigned char> part, std::size_t n) {
    lines.clear();
    auto got = parseTextPack(part, "t");
    ASSERT_LE(got.size(), all.size());
    // Comparing index by index demands that a cut file yields the leading records of the full one,
    // unchanged and in order.
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], all[i]) << "prefix " << n;
    // A prefix either ends on a record boundary or says where it broke off.
    if (lines.empty()) ++boundaries;
  });
  // Every record end plus the bare header (key byte and nothing after).
  EXPECT_EQ(boundaries, pack::kTextCount + 1);
}

TEST_F(Truncation, ImageIndexPrefixesKeepTheWholeRecordsBeforeTheCut) {
  const auto& full = packed(pack::kImageIndexFile);
  auto all = parseImagePack(full, "i");
  ASSERT_EQ(all.size(), 5u);
  std::size_t boundaries = 0;
  forEachPrefix(full, [&](std::span<const unsigned char> part, std::size_t n) {
    lines.clear();
    auto got = parseImagePack(part, "i");
    ASSERT_LE(got.size(), all.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      // The entries are reached through pointers made by separate parses, so their fields are
      // compared, not the pointers.
      ASSERT_EQ(got[i]->name, all[i]->name) << "prefix " << n;
      ASSERT_EQ(got[i]->size, all[i]->size);
      ASSERT_EQ(got[i]->offsets, all[i]->offsets);
    }
    if (lines.empty()) ++boundaries;
    else EXPECT_NE(lines.back().find("runs past the end"), std::string::npos) << lines.back();
  });
  // Record 0 starts at byte 0 here, so the empty file is a clean end too: five records give six
  // quiet prefixes.
  EXPECT_EQ(boundaries, all.size() + 1);
}

TEST_F(Truncation, SoundIndexPrefixesKeepTheWholeRecordsBeforeTheCut) {
  const auto& full = packed(pack::kSoundIndexFile);
  auto all = parseSoundPack(full, "s");
  ASSERT_EQ(all.entries.size(), 6u);
  std::size_t boundaries = 0;
  forEachPrefix(full, [&](std::span<const unsigned char> part, std::size_t n) {
    lines.clear();
    auto got = parseSoundPack(part, "s");
    ASSERT_LE(got.entries.size(), all.entries.size());
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
      ASSERT_EQ(got.entries[i]->name, all.entries[i]->name) << "prefix " << n;
      ASSERT_EQ(got.entries[i]->parts, all.entries[i]->parts);
    }
    // The groups' entry counts must add up to the flat list's, so a cut cannot leave an entry in
    // one and not in the other.
    std::size_t grouped = 0;
    for (const auto& g : got.groups) grouped += g->entries.size();
    ASSERT_EQ(grouped, got.entries.size());
    if (lines.empty()) ++boundaries;
    else EXPECT_NE(lines.back().find("runs past the end"), std::string::npos) << lines.back();
  });
  EXPECT_EQ(boundaries, all.entries.size() + 1);
}

TEST_F(Truncation, EverySingleByteCorruptionIsReadSafely) {
  // Each file goes through all three parsers below, so each parser also meets data laid out for
  // another format.
  for (const char* name : {pack::kTextFileDefault, pack::kImageIndexFile, pack::kSoundIndexFile}) {
    const auto& full = packed(name);
    for (std::size_t i = 0; i < full.size(); ++i) {
      // The values are the two ends of the byte range, 1, and the pair on either side of the top
      // bit.
      for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        // Starting from a fresh copy keeps the damage to one byte at a time.
        Bytes b = full;
        b[i] = v;
        std::unique_ptr<unsigned char[]> exact(new unsigned char[b.size()]);
        std::memcpy(exact.get(), b.data(), b.size());
        std::span<const unsigned char> s(exact.get(), b.size());
        // The result is dropped, as the point is only that the parser stays within the buffer and
        // returns.
        parseTextPack(s, name);
        // The index bytes double as the container here, so damaged offsets and sizes are tried
        // against a buffer of known length.
        for (const auto& e : parseImagePack(s, name)) {
          // Any offset and size the corruption produced must be refused or
          // lie inside the container given.
          auto picture = extractImage(s, *e);
          if (picture) {
            EXPECT_EQ(picture->size(), std::size_t(e->size));
          }
        }
        parseSoundPack(s, name);
      }
    }
  }
}

TEST_F(Truncation, ARecordLengthThatDisagreesWithItsFieldsEndsTheReading) {
  struct Case {
    const char* file;
    std::size_t lengthAt;  // first byte of the 16-bit record length of record 0
  };
  for (Case c : {Case{pack::kImageIndexFile, 0}, Case{pack::kSoundIndexFile, 6}}) {
    Bytes b = packed(c.file);
    // Changes the second length byte but none of the fields, so the stated length no longer
    // matches what they add up to.
    b[c.lengthAt + 1] = static_cast<unsigned char>(b[c.lengthAt + 1] + 1);
    lines.clear();
    std::size_t n = std::string(c.file) == pack::kImageIndexFile ? parseImagePack(b, "x").size()
                                                                  : parseSoundPack(b, "x").entries.size();
    // Zero records, not one fewer: reading stops at the bad record instead of going on to the
    // next.
    EXPECT_EQ(n, 0u) << c.file;
    ASSERT_FALSE(lines.empty());
    // A mismatch is logged with other words than the "runs past the end" of a cut record.
    EXPECT_NE(lines.back().find("says"), std::string::npos) << lines.back();
  }
}

TEST_F(Truncation, ImagesOutsideATruncatedContainerAreRefused) {
  auto entries = parseImagePack(packed(pack::kImageIndexFile), "i");
  for (const auto& e : entries) {
    // With size 0 the end equals the offset, so no cut could fall inside the picture.
    if (e->size == 0) continue;
    const auto& container = packed(e->parts[0]);
    // One past the picture's last byte: offset 10 and size 4 give 14, so a 13-byte prefix must be
    // refused and a 14-byte one accepted.
    std::size_t end = std::size_t(e->offsets[0]) + std::size_t(e->size);
    forEachPrefix(container, [&](std::span<const unsigned char> part, std::size_t n) {
      auto picture = extractImage(part, *e);
      EXPECT_EQ(picture.has_value(), n >= end) << e->name << " prefix " << n;
    });
  }
}

TEST_F(Truncation, SoundsOutsideATruncatedContainerAreSkipped) {
  const auto& set = fixture::standard();
  auto pack = parseSoundPack(packed(pack::kSoundIndexFile), "s");
  const std::string cut = "datar/snd1.dat";
  const auto& container = packed(cut);
  // Cut the shared container just inside its second sound.
  const auto& second = *pack.groups[0]->entries[1];
  // The copy keeps the bytes before the second sound's offset, which is why s1.mp3 can still come
  // out whole.
  std::size_t keep = std::size_t(second.offsets[0]);
  TempDir assets, writable;
  fixture::writeAssets(set, assets.path());
  // Has to follow writeAssets, which puts the full container in place; this replaces it with the
  // short one.
  fixture::writeFile(assets / cut, Bytes(container.begin(), container.begin() + std::ptrdiff_t(keep)));
  eng::Files::instance().setAssetRoots({assets.path() + "/"});
  eng::Files::instance().setWritablePath(writable.path());
  eng::Files::instance().createDirectories(writable / "sound");
  // Skipped sounds do not count as failure: the call returns true although three files are not
  // written.
  EXPECT_TRUE(extractSounds(pack.groups, writable.path()));
  // Files is a shared instance, so the roots are cleared rather than left pointing at a folder
  // that is about to be removed.
  eng::Files::instance().setAssetRoots({});
  EXPECT_EQ(fixture::readFile(writable / "sound/s1.mp3"), set.sources.at("sound/s1.mp3"));
  for (const char* gone : {"sound/s2.mp3", "sound/s3.wav", "sound/three.mp3"})
    EXPECT_FALSE(std::filesystem::exists(writable / gone)) << gone;
  // Sounds of untouched containers are still written.
  EXPECT_EQ(fixture::readFile(writable / "sound/two.mp3"), set.sources.at("sound/two.mp3"));
}

}  // namespace
