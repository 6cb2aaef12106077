// The game's list of pictures and sounds, and the game's own packed assets
// when the build has made them (target packed_assets): every image index
// holds the listed picture and it decodes, every listed sound is packed, and
// the texts are all there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "decode.h"
#include "eng/base/log.h"
#include "fixture.h"
#include "res/asset_list.h"
#include "res/image_pack.h"
#include "res/res_default.h"
#include "res/sound_pack.h"
#include "res/text_pack.h"

namespace {

const std::string kAssets = PEBBLEWAY_BINARY_DIR "/assets";

// Two entries of one path would share one texture-cache key, and the path
// lookup would only ever find the first.
TEST(AssetList, EveryPathIsListedOnce) {
  struct Case {
    const char* what;
    const asset_list::Entry* entries;
    std::size_t count;
  };
  const Case cases[] = {
      {"images", asset_list::kImages, std::size(asset_list::kImages)},
      {"sounds", asset_list::kSounds, std::size(asset_list::kSounds)},
  };
  for (const Case& c : cases) {
    std::map<std::string, const char*> seen;
    for (std::size_t i = 0; i < c.count; ++i) {
      auto [at, fresh] = seen.emplace(c.entries[i].path, c.entries[i].name);
      EXPECT_TRUE(fresh) << c.what << ": " << c.entries[i].name << " and " << at->second << " are both "
                         << c.entries[i].path;
    }
  }
}

class GameAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kAssets + "/datar/dat1534689.dat"))
      GTEST_SKIP() << "no packed assets in " << kAssets << " (build the packed_assets target)";
  }
};

TEST_F(GameAssets, EveryImageIndexDecodes) {
  auto entries = parseImagePack(fixture::readFile(kAssets + "/datar/dat1534689.dat"), "images");
  ASSERT_EQ(entries.size(), std::size_t(ResDefault::kImageCount));
  std::map<std::string, fixture::Bytes> containers;
  for (int i = 0; i < ResDefault::kImageCount; ++i) {
    const auto& e = *entries[std::size_t(i)];
    SCOPED_TRACE(ResDefault::R_Img[i]);
    std::string path = ResDefault::R_Img[i];
    EXPECT_EQ(e.name, path) << "the pack holds another picture at this index";
    int type = path.ends_with(".jpg") ? 2 : 1;
    if (e.size == 0) {
      // A plain file, unless the pictures were not generated in this build.
      if (std::filesystem::exists(kAssets + "/" + path)) {
        EXPECT_TRUE(decodePicture(fixture::readFile(kAssets + "/" + path), type).ok);
      }
      continue;
    }
    EXPECT_EQ(e.imageType, type);
    EXPECT_FALSE(std::filesystem::exists(kAssets + "/" + path)) << "packed and also plain";
    auto& container = containers[e.parts[0]];
    if (container.empty()) container = fixture::readFile(kAssets + "/" + e.parts[0]);
    auto picture = extractImage(container, e);
    ASSERT_TRUE(picture.has_value());
    EXPECT_TRUE(decodePicture(*picture, type).ok);
  }
}

TEST_F(GameAssets, EveryTextInBothLanguages) {
  for (const char* file : {"/datar/dats126723.dat", "/datar/datsvn126723.dat"}) {
    auto texts = parseTextPack(fixture::readFile(kAssets + file), file);
    ASSERT_EQ(texts.size(), std::size_t(ResDefault::kStringCount)) << file;
    EXPECT_FALSE(texts[0].empty()) << file;
    EXPECT_FALSE(texts[11].empty()) << file;
  }
}

TEST_F(GameAssets, EverySoundRecordNamesATableSound) {
  auto pack = parseSoundPack(fixture::readFile(kAssets + "/datar/dat246s1.dat"), "sounds");
  std::set<std::string> table(ResDefault::R_Sound, ResDefault::R_Sound + ResDefault::kSoundCount);
  for (const auto& e : pack.entries) EXPECT_TRUE(table.count(e->name)) << e->name;
}

TEST_F(GameAssets, EveryListedSoundIsPacked) {
  auto pack = parseSoundPack(fixture::readFile(kAssets + "/datar/dat246s1.dat"), "sounds");
  std::set<std::string> packed;
  for (const auto& e : pack.entries) packed.insert(e->name);
  for (const asset_list::Entry& sound : asset_list::kSounds)
    EXPECT_TRUE(packed.count(sound.path)) << sound.name << " (" << sound.path << ") has no record in the pack";
}

}  // namespace
