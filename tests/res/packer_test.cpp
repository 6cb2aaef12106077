// The packer's own rules: the plan, the text sources, the JPEG header and
// the masking, and the errors it reports instead of writing a bad pack.
#include <gtest/gtest.h>

#include <random>

#include "fixture.h"
#include "lang/languages.h"
#include "pack/pack_format.h"
#include "pack/pack_plan.h"
#include "pack/packer.h"
#include "pack/picture_header.h"
#include "pack/text_source.h"
#include "res/res_default.h"
#include "res/text_pack.h"

namespace {

// Exercises the packing code on small inputs written in the tests, on the standard fixture set and
// on the plan and texts committed in the source tree. Many tests walk a local table of cases and
// match a fragment of the reported error, so the wording of those messages is part of what is
// checked. A plan goes through parsePlan and then buildPack, which asks a reader callback for each
// source by path and fills a map of output files plus a list of warnings. Text files are read back
// with the game's own parseTextPack, so writer and reader are held to one format.
TEST(PackPlan, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"text klingon a.txt", "line 1: unknown language"},
      {"text default a.txt\ntext default b.txt", "line 2: second text table"},
      {"image a.png", "line 1: expected"},
      {"image a.png plain\nimage a.png c.dat", "line 2: image a.png listed twice"},
      {"sound a.mp3 shared", "line 1: a shared sound names exactly one container"},
      {"sound a.mp3 sliced c.dat", "line 1: a sliced sound names 2 to 255"},
      {"sound a.mp3 sliced c.dat c.dat", "line 1: the slices of one sound need distinct"},
      {"sound a.mp3 empty c.dat", "line 1: an empty sound names no container"},
      {"sound a.mp3 zipped c.dat", "line 1: unknown sound kind"},
      {"# comment\n\nvideo a.mp4", "line 3: unknown item"},
  };
  for (const auto& c : cases) {
    pack::Plan plan;
    std::string error;
    EXPECT_FALSE(pack::parsePlan(c.text, plan, error)) << c.text;
    // rfind with position 0 matches only at the very start, so a case may give just the beginning
    // of the message, but the line number has to come first.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
  }
}

// Holds the committed plan and the tables in ResDefault together: adding, removing or moving a
// picture in one of them alone fails here.
TEST(PackPlan, TheGamePlanListsEveryImageInTableOrderAndEverySound) {
  auto bytes = fixture::readFile(PEBBLEWAY_SOURCE_DIR "/tools/pack/pack_plan.txt");
  ASSERT_FALSE(bytes.empty());
  pack::Plan plan;
  std::string error;
  ASSERT_TRUE(pack::parsePlan(std::string(bytes.begin(), bytes.end()), plan, error)) << error;
  // The sizes must agree before the loop below, which indexes both lists with the same counter.
  ASSERT_EQ(plan.images.size(), std::size_t(ResDefault::kImageCount));
  // Pictures are compared by position, so swapping two image lines in the plan fails even though
  // the same pictures are listed.
  for (int i = 0; i < ResDefault::kImageCount; ++i) EXPECT_EQ(plan.images[i].path, ResDefault::R_Img[i]) << i;
  // Sounds go into a set, because their order in the plan is free and only the paths have to match
  // R_Sound.
  std::set<std::string> sounds;
  bool kinds[3] = {};
  for (const auto& s : plan.sounds) {
    sounds.insert(s.path);
    // The kind's numeric value is used as an index, so the enum must stay within 0 to 2 or this
    // array has to grow with it.
    kinds[int(s.kind)] = true;
  }
  EXPECT_EQ(sounds, std::set<std::string>(ResDefault::R_Sound, ResDefault::R_Sound + ResDefault::kSoundCount));
  EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]);
  // One table per language, in the languages' order.
  ASSERT_EQ(plan.texts.size(), std::size_t(lang::kCount));
  for (int i = 0; i < lang::kCount; ++i) EXPECT_EQ(plan.texts[std::size_t(i)].language, i);
}

TEST(PackTextSource, LinesAndJsonGiveTheSameTexts) {
  std::vector<std::string> want = {"one", "", "two\nlines", "back\\slash"};
  struct Case {
    std::string source;
    bool ok;
  };
  // A doubled backslash in these literals is a single one in the source, so the reader sees a
  // backslash and an n and must turn them into one line break. CRLF line ends count like plain
  // ones, and a final line end does not start a fifth text. A zero byte is refused because it
  // would end the text when the packed record is read back.
  const Case cases[] = {
      {"one\n\ntwo\\nlines\nback\\\\slash\n", true},
      {"one\r\n\r\ntwo\\nlines\r\nback\\\\slash", true},
      {"  [\"one\", \"\", \"two\\nlines\", \"back\\\\slash\"]", true},
      {"one\n\ntwo\\nlines\n", false},                   // three texts
      {"one\n\ntwo\\qlines\nback\n", false},              // unknown escape
      {"[\"one\", 2, \"x\", \"y\"]", false},              // not all strings
      {"[\"a\\u0000b\", \"\", \"x\", \"y\"]", false},     // a zero byte
      {std::string(200000, '['), false},                  // nested past the limit
  };
  for (const auto& c : cases) {
    // The size of the table passed in is the number of texts the source must hold; three lines
    // against these four slots are an error.
    std::vector<std::string> table(4);
    std::string text = c.source, error;
    bool ok = pack::readTextTable(pack::Bytes(text.begin(), text.end()), table, error);
    // Only the first 60 characters are printed, which keeps the 200000 brackets of the nesting
    // case out of a failure message.
    EXPECT_EQ(ok, c.ok) << c.source.substr(0, 60) << " -> " << error;
    if (ok) {
      EXPECT_EQ(table, want) << c.source;
    }
  }
}

TEST(PackTextSource, TheCommittedTextsPackAndReadBackInBothLanguages) {
  for (const char* name : {"default.txt", "vn.txt"}) {
    SCOPED_TRACE(name);
    auto source = fixture::readFile(std::string(PEBBLEWAY_SOURCE_DIR "/assets/text/") + name);
    ASSERT_FALSE(source.empty());
    // The committed files must hold exactly kTextCount texts each, so a line added to just one
    // language fails at the read below.
    std::vector<std::string> table(pack::kTextCount);
    std::string error;
    ASSERT_TRUE(pack::readTextTable(source, table, error)) << error;
    EXPECT_EQ(parseTextPack(pack::writeTextFile(table, 0x9D), name), table);
    // size() counts bytes, not letters, so a letter stored in several bytes uses up more of the
    // limit.
    for (const auto& t : table) EXPECT_LE(t.size(), pack::kMaxTextBytes);
  }
}

TEST(PackTextFile, AZeroByteInARecordEndsThatTextOnly) {
  // The length 5 is given because a string built from the bare literal would stop at the zero byte
  // and never hold "ef". The third text must still come out as "gh", so the reader has to step
  // over the rest of the record instead of going on right after the zero.
  auto file = pack::writeTextFile({"ab", std::string("cd\0ef", 5), "gh"}, 0x33);
  EXPECT_EQ(parseTextPack(file, "t"), (std::vector<std::string>{"ab", "cd", "gh"}));
}

TEST(PackTextFile, EveryKeyRoundTrips) {
  std::string all;
  // Zero is left out since it ends a text on reading. The other 255 values are all tried under
  // each of the 256 keys, so no pair of byte and key may be lost, not even one where the two are
  // equal.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (int key = 0; key < 256; ++key) {
    auto file = pack::writeTextFile({all}, static_cast<std::uint8_t>(key));
    ASSERT_EQ(parseTextPack(file, "t"), std::vector<std::string>{all}) << key;
  }
}

TEST(PackTextFile, TextsLongerThanTheLimitAreRefused) {
  // The limit itself is still allowed; one byte more throws before a file is returned.
  EXPECT_NO_THROW(pack::writeTextFile({std::string(pack::kMaxTextBytes, 'a')}, 1));
  EXPECT_THROW(pack::writeTextFile({std::string(pack::kMaxTextBytes + 1, 'a')}, 1), std::length_error);
}

TEST(PackSoundIndex, KindAndSliceCountMustAgree) {
  struct Case {
    std::uint8_t kind;
    std::size_t slices;
    bool ok;
  };
  // Kind 0 takes no slice, kind 1 takes one, and from 2 upwards the kind is itself the number of
  // slices, so kind 5 with four slices is refused.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {1, 1, true}, {1, 2, false},
                        {2, 2, true}, {2, 1, false}, {5, 5, true}, {5, 4, false}};
  for (const auto& c : cases) {
    pack::SoundRecord r{c.kind, 1, 0, "s", std::vector<pack::SoundSlice>(c.slices, {0, "c"})};
    if (c.ok) EXPECT_NO_THROW(pack::writeSoundIndex({r})) << int(c.kind) << "/" << c.slices;
    else EXPECT_THROW(pack::writeSoundIndex({r}), std::invalid_argument) << int(c.kind) << "/" << c.slices;
  }
}

TEST(PackPicture, JpegSegmentsBeforeTheQuantisationTableBecomeTheFixedHeader) {
  pack::Bytes jpeg = fixture::makeJpeg(8, 8);
  // An extra comment and EXIF-like segment before the tables.
  pack::Bytes extra = {0xFF, 0xFE, 0x00, 0x05, 'a', 'b', 'c', 0xFF, 0xE1, 0x00, 0x04, 0x01, 0x02};
  // The segments go in after the first two bytes, the start marker FF D8. Each segment length
  // counts its own two bytes: 00 05 covers itself and "abc", 00 04 covers itself and 01 02.
  jpeg.insert(jpeg.begin() + 2, extra.begin(), extra.end());
  std::string error;
  ASSERT_TRUE(pack::normalizeJpeg(jpeg, error)) << error;
  // std::equal reads as many bytes from the picture as the fixed header has, so the picture must
  // be at least that long.
  ASSERT_GE(jpeg.size(), pack::kJpegHeader.size());
  EXPECT_TRUE(std::equal(pack::kJpegHeader.begin(), pack::kJpegHeader.end(), jpeg.begin()));
  EXPECT_EQ(pack::pictureType(jpeg), pack::kTypeJpeg);
}

TEST(PackPicture, JpegsThatCannotTakeTheFixedHeaderAreRefused) {
  struct Case {
    pack::Bytes bytes;
    const char* why;
  };
  // In the third case the segment claims 0x40, or 64, bytes while only one follows its length
  // field. In the fourth, length 2 covers just the length field, so the segment is complete but
  // the data ends where the next marker should stand.
  const Case cases[] = {
      {{0x89, 0x50}, "not a JPEG"},
      {{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x02}, "not a quantisation table"},  // DHT first
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 0x00}, "runs past the end"},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02}, "broken segment"},
      {{0xFF, 0xD8, 0xFF}, "not a JPEG"},
  };
  for (const auto& c : cases) {
    pack::Bytes b = c.bytes;
    std::string error;
    EXPECT_FALSE(pack::normalizeJpeg(b, error)) << c.why;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

TEST(PackPicture, MaskingChangesEveryHeaderByteAndNothingElse) {
  // A fixed seed makes a failing round repeat in the same way on the next run.
  std::mt19937 rng(7);
  for (std::uint8_t type : {pack::kTypePng, pack::kTypeJpeg, std::uint8_t(0)}) {
    for (int round = 0; round < 50; ++round) {
      // Noise serves as well as a real picture here, since the type is passed in separately. A
      // freely drawn random byte would equal the original about once in 256, so fifty rounds with
      // different data give such a match a chance to show.
      pack::Bytes original = fixture::makeSound(40, unsigned(round + 1));
      pack::Bytes masked = original;
      pack::maskHeader(masked, type, rng);
      std::size_t n = pack::headerLength(type);
      for (std::size_t i = 0; i < original.size(); ++i) {
        if (i < n) ASSERT_NE(masked[i], original[i]) << int(type) << " byte " << i;
        else ASSERT_EQ(masked[i], original[i]) << int(type) << " byte " << i;
      }
    }
  }
}

TEST(Packer, ReportsPlansItCannotPack) {
  struct Case {
    const char* plan;
    bool allowMissing;
    const char* error;
  };
  // These plans are well formed and fail only while the pack is built. A sliced piece runs from
  // its offset to the end of its container, so d.dat cannot hold the last piece of s.mp3 and the
  // first of r.mp3 at once. An empty error text marks the case that must succeed.
  const Case cases[] = {
      {"text default t.txt\ntext vn t.txt\nimage a.png c.dat", false, "image a.png is missing"},
      {"text default t.txt\ntext vn t.txt\nsound m.mp3 shared c.dat", false, "sound m.mp3 is missing"},
      {"text default t.txt", false, "the plan has no vn texts"},
      {"text default t.txt\ntext vn t.txt\nsound s.mp3 sliced c.dat d.dat\nsound r.mp3 sliced d.dat e.dat", false,
       "container d.dat would end with two sliced pieces"},
      {"text default t.txt\ntext vn t.txt\nsound s.mp3 shared datar/dat1534689.dat", false,
       "has the name of an index file"},
      {"text default bad.txt\ntext vn t.txt", false, "text table bad.txt: holds 1 texts"},
      {"text default t.txt\ntext vn t.txt\nimage p.png datar/x.dat\nimage t.txt datar/y.dat", false, ""},
  };
  std::string fullTable;
  // One "t" line for every text the game expects, so t.txt is valid as a table and the text check
  // does not hide the error a case is about.
  for (std::size_t i = 0; i < pack::kTextCount; ++i) fullTable += "t\n";
  std::map<std::string, pack::Bytes> files = {
      {"t.txt", pack::Bytes(fullTable.begin(), fullTable.end())},
      {"bad.txt", pack::Bytes{'x', '\n'}},
      {"s.mp3", fixture::makeSound(10, 1)},
      {"r.mp3", fixture::makeSound(10, 2)},
      {"p.png", fixture::makePng(2, 2)},
  };
  // An empty optional means the source does not exist; buildPack turns it into an error or a
  // warning depending on the options.
  auto reader = [&](const std::string& p) -> std::optional<pack::Bytes> {
    auto it = files.find(p);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  for (const auto& c : cases) {
    pack::Plan plan;
    std::string error;
    ASSERT_TRUE(pack::parsePlan(c.plan, plan, error)) << error;
    pack::PackOutput out;
    bool ok = pack::buildPack(plan, reader, {126723, c.allowMissing}, out, error);
    if (*c.error == 0) {
      // A picture that is neither PNG nor JPEG is packed unmasked, with a warning.
      EXPECT_TRUE(ok) << error;
      // The single warning belongs to t.txt, which is listed as an image; p.png is a real PNG and
      // adds none.
      EXPECT_EQ(out.warnings.size(), 1u);
      continue;
    }
    EXPECT_FALSE(ok) << c.plan;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(Packer, MissingSourcesBecomeWarningsWhenAllowed) {
  pack::Plan plan;
  std::string error;
  // The plan names no text table at all. With missing sources allowed this is a warning for each
  // language, where the same gap was an error in the test above.
  ASSERT_TRUE(pack::parsePlan("image a.png c.dat\nimage b.jpg c.dat\nsound s.mp3 shared c.dat", plan, error));
  pack::PackOutput out;
  ASSERT_TRUE(pack::buildPack(plan, [](const std::string&) { return std::nullopt; }, {1, true}, out, error));
  EXPECT_EQ(out.warnings.size(), 5u);  // two text tables, two images, a sound
  // A container that received no data is not written, not even as an empty file.
  EXPECT_EQ(out.files.count("c.dat"), 0u);
  // The text file is written all the same, with every slot empty, so a reader still finds the full
  // number of texts.
  EXPECT_EQ(parseTextPack(out.files.at(pack::kTextFileDefault), "t"), std::vector<std::string>(pack::kTextCount));
}

TEST(Packer, TheSameSeedGivesTheSameBytes) {
  const auto& set = fixture::standard();
  auto reader = [&](const std::string& p) -> std::optional<pack::Bytes> {
    auto it = set.sources.find(p);
    if (it == set.sources.end()) return std::nullopt;
    return it->second;
  };
  pack::PackOutput again, other;
  std::string error;
  // Default options must carry the same seed as the fixture's own pack, or the comparison of all
  // files below fails.
  ASSERT_TRUE(pack::buildPack(set.plan, reader, {}, again, error)) << error;
  ASSERT_TRUE(pack::buildPack(set.plan, reader, {99, false}, other, error)) << error;
  EXPECT_EQ(again.files, set.packed.files);
  // The seed has to reach the image index; without this check a packer that ignored the seed would
  // pass.
  EXPECT_NE(other.files.at(pack::kImageIndexFile), set.packed.files.at(pack::kImageIndexFile));
}

}  // namespace
