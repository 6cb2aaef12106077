// Sound extraction against hand-made sound pack indexes and containers.
#include <gtest/gtest.h>

#include <optional>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "fixture.h"
#include "pack/pack_format.h"
#include "res/sound_extractor.h"
#include "res/sound_pack.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

using Bytes = fixture::Bytes;
namespace fs = std::filesystem;

// Runs the sound extractor on records written by hand, to reach cases that a packer would not
// produce. A test puts containers into the asset directory, and extract() sends its records
// through the index writer and the parser into extractSounds; the test then looks at the files in
// the writable directory and at the log lines caught by the fixture. Bad data or a blocked name
// skips one sound and the run still succeeds, whereas a standalone sound whose file cannot be
// opened ends it. concat() joins byte blocks into containers and expected results.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Redirects the asset roots, the writable path and the log sink, all shared by the whole process,
// for the length of one test.
class Extraction : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Files::instance().setAssetRoots({assets.path() + "/"});
    eng::Files::instance().setWritablePath(writable.path());
    eng::Files::instance().createDirectories(writable / "sound");
    eng::setLogQuiet(true);
    // The sink holds a pointer to this fixture, so TearDown has to put the old one back before the
    // object is destroyed.
    previous = eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  void TearDown() override {
    eng::setLogSink(previous);
    eng::setLogQuiet(false);
    eng::Files::instance().setAssetRoots({});
  }
  void container(const std::string& name, const Bytes& bytes) { fixture::writeFile(assets / name, bytes); }
  // Containers must be in place before this call. writeSoundIndex throws when kind and slice count
  // disagree, so even records that are meant to fail need a matching pair.
  bool extract(const std::vector<pack::SoundRecord>& records) {
    auto pack = parseSoundPack(pack::writeSoundIndex(records), "index");
    return extractSounds(pack.groups, writable.path());
  }
  Bytes out(const std::string& name) { return fixture::readFile(writable / name); }
  // Matches part of a line, so tests need not repeat the full wording.
  bool logged(const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  TempDir assets, writable;
  std::vector<std::string> lines;
  eng::LogSink previous;
};

TEST_F(Extraction, KindThreeConcatenatesTheThreeContainerTails) {
  Bytes a = fixture::makeSound(40, 1), b = fixture::makeSound(1, 2), c = fixture::makeSound(23, 3);
  // The slices carry only an offset, and each runs to the end of its container. Offset 7 skips 7
  // filler bytes and leaves 40, the second container gives its single byte, and offset 100 leaves
  // 23: together the 64 bytes declared in the record.
  container("c1.dat", concat({fixture::makeSound(7, 9), a}));
  container("c2.dat", b);
  container("c3.dat", concat({fixture::makeSound(100, 8), c}));
  ASSERT_TRUE(extract({{3, 0x5A, 64, "sound/k3.mp3", {{7, "c1.dat"}, {0, "c2.dat"}, {100, "c3.dat"}}}}));
  EXPECT_EQ(out("sound/k3.mp3"), concat({a, b, c}));
}

TEST_F(Extraction, KindOneRecordsOfOneContainerAreAllWritten) {
  Bytes a = fixture::makeSound(10, 1), b = fixture::makeSound(20, 2);
  // The first sound fills bytes 0 to 9, three filler bytes follow, and the second starts at 13.
  // Here the size in the index marks the end of a sound, otherwise the first would run on into the
  // filler.
  container("shared.dat", concat({a, fixture::makeSound(3, 7), b}));
  std::vector<pack::SoundRecord> records = {{1, 1, 10, "sound/a.mp3", {{0, "shared.dat"}}},
                                            {1, 2, 20, "sound/b.mp3", {{13, "shared.dat"}}}};
  auto pack = parseSoundPack(pack::writeSoundIndex(records), "index");
  // Both records name the same container, so they share a group.
  ASSERT_EQ(pack.groups.size(), 1u);
  EXPECT_EQ(pack.groups[0]->entries.size(), 2u);
  ASSERT_TRUE(extractSounds(pack.groups, writable.path()));
  EXPECT_EQ(out("sound/a.mp3"), a);
  EXPECT_EQ(out("sound/b.mp3"), b);
}

// Only the size in the index tells a good extracted sound from a damaged
// one; a file of the right size is trusted (there is no checksum to ask).
TEST_F(Extraction, ExistingFilesOfAnotherSizeAreExtractedAgain) {
  Bytes x = fixture::makeSound(30, 1), y = fixture::makeSound(30, 2);
  // The sound x is cut into 12 and 18 bytes, so each standalone case below is put together from
  // two slices that add up to 30.
  container("x1.dat", Bytes(x.begin(), x.begin() + 12));
  container("x2.dat", Bytes(x.begin() + 12, x.end()));
  container("y.dat", y);
  // The cases hold their expected bytes by reference, so the empty value needs a named object that
  // lives as long as they do; a temporary would be gone by the time it is compared.
  const Bytes none;
  struct Case {
    const char* name;
    std::optional<Bytes> existing;  // nullopt: an empty directory in its place
    const Bytes& want;
    bool rewritten;
  };
  const std::vector<Case> cases = {
      {"sound/short.mp3", Bytes(29, 0xAA), x, true},       // standalone, one byte short
      {"sound/full.mp3", Bytes(30, 0xBB), x, false},       // standalone, declared size
      {"sound/long.mp3", Bytes(31, 0xCC), x, true},        // standalone, garbage of another length
      {"sound/zero.mp3", Bytes{}, x, true},                // standalone, zero length
      {"sound/dir.mp3", std::nullopt, x, true},            // standalone, a directory
      {"sound/shared.mp3", Bytes(2, 0xDD), y, true},       // container sound, short
      {"sound/same.mp3", Bytes(30, 0xD0), y, false},       // container sound, declared size
      {"sound/shared_dir.mp3", std::nullopt, y, true},     // container sound, a directory
      {"sound/empty.mp3", Bytes(5, 0xEE), none, true},     // kind 0 declares 0 bytes
      {"sound/still_empty.mp3", Bytes{}, none, false},     // and an empty file is that
  };
  // The old files are planted before extraction, with filler that differs from the real sound, so
  // that a kept file can be told from a rewritten one.
  for (const auto& c : cases) {
    if (c.existing) fixture::writeFile(writable / c.name, *c.existing);
    else fs::create_directories(writable / c.name);
  }
  std::vector<pack::SoundSlice> sliced = {{0, "x1.dat"}, {0, "x2.dat"}};
  // Every state is tried on both paths where it matters: kind 2 is written as a standalone sound,
  // kind 1 out of its container's group.
  ASSERT_TRUE(extract({{2, 3, 30, "sound/short.mp3", sliced},
                       {2, 4, 30, "sound/full.mp3", sliced},
                       {2, 5, 30, "sound/long.mp3", sliced},
                       {2, 6, 30, "sound/zero.mp3", sliced},
                       {2, 7, 30, "sound/dir.mp3", sliced},
                       {1, 8, 30, "sound/shared.mp3", {{0, "y.dat"}}},
                       {1, 9, 30, "sound/same.mp3", {{0, "y.dat"}}},
                       {1, 10, 30, "sound/shared_dir.mp3", {{0, "y.dat"}}},
                       {0, 11, 0, "sound/empty.mp3", {}},
                       {0, 12, 0, "sound/still_empty.mp3", {}}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This also covers the directory cases, where the empty directory must have been replaced by a
    // file.
    ASSERT_TRUE(fs::is_regular_file(writable / c.name));
    // A file that already had the declared size must still hold its planted bytes, which shows
    // that it was not touched.
    EXPECT_EQ(out(c.name), c.rewritten ? c.want : *c.existing);
  }
  EXPECT_TRUE(logged("sound/long.mp3: the extracted file has 31 bytes, the index gives 30"));
  EXPECT_TRUE(logged("sound/dir.mp3: an empty directory stood in its place"));
}

TEST_F(Extraction, ADirectoryHoldingFilesIsLeftAndTheOtherSoundsGoOn) {
  container("y.dat", fixture::makeSound(9, 4));
  fixture::writeFile(writable / "sound/held.mp3/keep.txt", Bytes(3, 1));
  fixture::writeFile(writable / "sound/held2.mp3/keep.txt", Bytes(3, 2));
  // A directory with something in it is not removed, and the sound it blocks is given up. This
  // counts as a skip even for the standalone sound, so the call succeeds and "after" is still
  // written. In the container group y.mp3 likewise follows the blocked held2.mp3.
  ASSERT_TRUE(extract({{0, 1, 0, "sound/held.mp3", {}},
                       {0, 2, 0, "sound/after.mp3", {}},
                       {1, 3, 9, "sound/held2.mp3", {{0, "y.dat"}}},
                       {1, 4, 9, "sound/y.mp3", {{0, "y.dat"}}}}));
  EXPECT_EQ(out("sound/held.mp3/keep.txt"), Bytes(3, 1));
  EXPECT_EQ(out("sound/held2.mp3/keep.txt"), Bytes(3, 2));
  EXPECT_TRUE(fs::is_regular_file(writable / "sound/after.mp3"));
  EXPECT_EQ(out("sound/y.mp3"), fixture::makeSound(9, 4));
  EXPECT_TRUE(logged("sound/held.mp3: a directory stands in its place"));
  EXPECT_TRUE(logged("sound/held2.mp3: a directory stands in its place"));
}

TEST_F(Extraction, MissingFilesAreWrittenWithoutLeftovers) {
  container("y.dat", fixture::makeSound(9, 4));
  ASSERT_TRUE(extract({{0, 7, 0, "sound/empty.mp3", {}}, {1, 6, 9, "sound/y.mp3", {{0, "y.dat"}}}}));
  EXPECT_TRUE(std::filesystem::exists(writable / "sound/empty.mp3"));
  EXPECT_TRUE(out("sound/empty.mp3").empty());
  EXPECT_EQ(out("sound/y.mp3"), fixture::makeSound(9, 4));
  std::vector<std::string> names;
  // The directory is listed in full so that any temporary file left beside the two sounds would
  // show up as an extra name.
  for (const auto& e : std::filesystem::directory_iterator(writable / "sound"))
    names.push_back(e.path().filename().string());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"empty.mp3", "y.mp3"}));
}

TEST_F(Extraction, AStandaloneSoundThatCannotBeWrittenStopsTheExtraction) {
  container("y.dat", fixture::makeSound(9, 4));
  // The group of y.dat stands first because its first record does, then come the two empty sounds
  // as groups of their own. The directory "nodir" does not exist and is not created, so the second
  // group fails and the last is never reached.
  EXPECT_FALSE(extract({{1, 1, 9, "sound/before.mp3", {{0, "y.dat"}}},
                        {0, 2, 0, "nodir/x.mp3", {}},
                        {1, 3, 9, "sound/after.mp3", {{0, "y.dat"}}},
                        {0, 4, 0, "sound/later.mp3", {}}}));
  EXPECT_TRUE(logged("can not open file nodir/x.mp3"));
  EXPECT_TRUE(std::filesystem::exists(writable / "sound/before.mp3"));
  // "after" shares the container group of "before", which comes first.
  EXPECT_TRUE(std::filesystem::exists(writable / "sound/after.mp3"));
  EXPECT_FALSE(std::filesystem::exists(writable / "sound/later.mp3"));
}

TEST_F(Extraction, BadSlicesAndMissingContainersSkipOnlyTheirSound) {
  container("c.dat", fixture::makeSound(10, 1));
  // The container holds 10 bytes. Offset 11 lies behind its end, -1 before its start, and 11 bytes
  // from offset 0 are one too many, while 10 bytes fit exactly. The call still returns true, since
  // none of these is a failed write.
  ASSERT_TRUE(extract({{2, 1, 5, "sound/past.mp3", {{11, "c.dat"}, {0, "c.dat2"}}},
                       {2, 2, 5, "sound/neg.mp3", {{-1, "c.dat"}, {0, "c.dat"}}},
                       {2, 3, 5, "sound/gone.mp3", {{0, "nothere.dat"}, {0, "c.dat"}}},
                       {1, 4, 11, "sound/long.mp3", {{0, "c.dat"}}},
                       {1, 5, -3, "sound/negsize.mp3", {{0, "c.dat"}}},
                       {1, 6, 10, "sound/ok.mp3", {{0, "c.dat"}}}}));
  // A sound that is skipped leaves no file at all, not even an empty or partial one.
  for (const char* gone : {"past", "neg", "gone", "long", "negsize"})
    EXPECT_FALSE(std::filesystem::exists(writable / ("sound/" + std::string(gone) + ".mp3"))) << gone;
  EXPECT_EQ(out("sound/ok.mp3"), fixture::makeSound(10, 1));
  EXPECT_TRUE(logged("lie outside"));
  EXPECT_TRUE(logged("nothere.dat is missing"));
}

TEST_F(Extraction, NamesLeadingOutOfTheWritableDirectoryAreRefused) {
  container("c.dat", fixture::makeSound(4, 1));
  // The name "..x" only begins with two dots and is an ordinary directory, so the check has to
  // look at whole path components.
  fs::create_directories(writable / "sound/..x");
  // The second name starts inside "sound" but climbs two levels and ends above the writable
  // directory. A full path is refused even though it points inside that directory. The two dots in
  // "ok..mp3" are part of a file name and do no harm.
  ASSERT_TRUE(extract({{0, 1, 0, "../escaped.mp3", {}},
                       {0, 2, 0, "sound/../../escaped2.mp3", {}},
                       {1, 3, 4, (writable / "abs.mp3"), {{0, "c.dat"}}},
                       {1, 4, 4, "sound/..x/fine.mp3", {{0, "c.dat"}}},
                       {0, 5, 0, "sound/ok..mp3", {}}}));
  // Both climbing names would land in the parent of the writable directory, so that is where the
  // test looks for them.
  auto parent = fs::path(writable.path()).parent_path();
  EXPECT_FALSE(fs::exists(parent / "escaped.mp3"));
  EXPECT_FALSE(fs::exists(parent / "escaped2.mp3"));
  EXPECT_FALSE(fs::exists(writable / "abs.mp3"));
  EXPECT_TRUE(fs::exists(writable / "sound/..x/fine.mp3"));
  EXPECT_TRUE(fs::exists(writable / "sound/ok..mp3"));
  EXPECT_TRUE(logged("not a path inside the writable directory"));
}

}  // namespace
