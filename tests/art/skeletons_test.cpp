// The skeleton files: well-formed 3.8 JSON whose bones, slots, attachments
// and clips hold together, an atlas whose regions fit its page, and every
// clip the game plays, each lasting 0.8 to 3 seconds.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <set>
#include <sstream>

#include "asset_paths.h"
#include "image_io.h"

namespace {

using art_test::genDir;
using art_test::readFile;
using art_test::table;

// Reads each skeleton's atlas and JSON and cross-checks the names and sizes they share. parseAtlas
// turns the atlas text into an Atlas, which one test compares with the page picture and the other
// uses to resolve attachment paths. The JSON test works in dependency order, bones first, then
// skin attachments, slots and clips, because each stage looks names up in the sets gathered before
// it. The asset table supplies the skeletons and the clips each must have, and a test's parameter
// is an index into it.
struct AtlasRegion {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Atlas {
  std::string page;
  int width = 0, height = 0;
  std::map<std::string, AtlasRegion> regions;
};

// Reads two integers around a comma; blanks are skipped, so " 12, 34" gives 12 and 34. For "12 34"
// the character read is '3', not a comma, and the result is false.
bool pair(const std::string& value, int& a, int& b) {
  char comma = 0;
  std::istringstream in(value);
  return static_cast<bool>(in >> a >> comma >> b) && comma == ',';
}

// Enough of the 3.x layout to check our own atlases: one page, unrotated regions.
bool parseAtlas(const std::string& text, Atlas& atlas, std::string& error) {
  // The atlas is filled in place and expected to be empty at the start. The parser is in the page
  // header while current is empty, and inside a region once current holds its name.
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
      // Blank lines before the page name are skipped; a later one ends the current region.
      if (!atlas.page.empty()) current.clear();
      continue;
    }
    line = line.substr(first);
    const size_t colon = line.find(':');
    // Indentation is already gone here, so only the colon tells an attribute from a name. The
    // first name is the page, and later ones open regions.
    if (colon == std::string::npos) {
      if (atlas.page.empty()) atlas.page = line;
      else {
        current = line;
        if (atlas.regions.count(line)) {
          error = "duplicate region " + line;
          return false;
        }
        // Creates the region with all zeros. If no size line follows, its width and height stay 0
        // and the test's size checks fail.
        atlas.regions[line];
      }
      continue;
    }
    const std::string key = line.substr(0, colon), value = line.substr(colon + 1);
    if (current.empty()) {
      // The same key "size" means the page here and a region further down, which is why the header
      // case is handled first and ends with continue. Other header keys are ignored.
      if (key == "size" && !pair(value, atlas.width, atlas.height)) return (error = "bad page size", false);
      continue;
    }
    AtlasRegion& r = atlas.regions[current];
    if (key == "xy" && !pair(value, r.x, r.y)) return (error = "bad xy of " + current, false);
    if (key == "size" && !pair(value, r.w, r.h)) return (error = "bad size of " + current, false);
    // The fit and pixel checks use w and h as they stand on the page, which holds only for regions
    // that are not turned.
    if (key == "rotate" && value.find("false") == std::string::npos) return (error = "rotated " + current, false);
  }
  if (atlas.page.empty() || atlas.width <= 0 || atlas.height <= 0) return (error = "no page", false);
  return true;
}

class Skeletons : public ::testing::TestWithParam<size_t> {
 protected:
  // The parameter is a position in the table, and at() throws if it is out of range.
  const art::SkeletonSpec& spec() const { return table().skeletons.at(GetParam()); }
};

TEST(SkeletonTable, NamesTheThreeSkeletonsOfTheGame) {
  std::set<std::string> bases;
  for (const auto& s : table().skeletons) bases.insert(s.base);
  EXPECT_EQ(bases, (std::set<std::string>{"spine/Human/Human", "spine/Cen/Cen", "spine/star/star_2"}));
}

TEST_P(Skeletons, AtlasRegionsFitThePageAndThePageMatchesItsPicture) {
  Atlas atlas;
  std::string error;
  ASSERT_TRUE(parseAtlas(readFile(genDir() + "/" + spec().base + ".atlas"), atlas, error)) << error;
  // The page name in the atlas is relative to the atlas's folder: "spine/star/star_2" gives
  // "spine/star".
  const std::string dir = spec().base.substr(0, spec().base.rfind('/'));
  art::Surface page = art::loadImage(genDir() + "/" + dir + "/" + atlas.page, error);
  ASSERT_TRUE(page.valid()) << error;
  EXPECT_EQ(page.width(), atlas.width);
  EXPECT_EQ(page.height(), atlas.height);
  ASSERT_FALSE(atlas.regions.empty());
  for (const auto& [name, r] : atlas.regions) {
    EXPECT_GT(r.w, 0) << name;
    EXPECT_GT(r.h, 0) << name;
    EXPECT_LE(r.x + r.w, atlas.width) << name;
    EXPECT_LE(r.y + r.h, atlas.height) << name;
    int opaque = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) opaque += page.alphaAt(x, y) > 0;
    EXPECT_GT(opaque, 0) << name << " is blank on the page";
  }
}

TEST_P(Skeletons, JsonHoldsTogetherAndHasEveryClipTheGamePlays) {
  const std::string text = readFile(genDir() + "/" + spec().base + ".json");
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  ASSERT_FALSE(doc.HasParseError()) << spec().base;
  ASSERT_TRUE(doc.IsObject());
  ASSERT_TRUE(doc["skeleton"]["spine"].IsString());
  // The final dot is part of the match, so "3.8.99" passes and "3.80" does not.
  EXPECT_EQ(std::string(doc["skeleton"]["spine"].GetString()).substr(0, 4), "3.8.");

  std::set<std::string> bones;
  const auto& boneArray = doc["bones"].GetArray();
  ASSERT_FALSE(boneArray.Empty());
  for (rapidjson::SizeType i = 0; i < boneArray.Size(); ++i) {
    const auto& b = boneArray[i];
    const std::string name = b["name"].GetString();
    if (i == 0) EXPECT_FALSE(b.HasMember("parent")) << name;
    else {
      ASSERT_TRUE(b.HasMember("parent")) << name;
      // The bone's own name is added only after this check, so a bone that names itself or a later
      // bone as its parent fails.
      EXPECT_TRUE(bones.count(b["parent"].GetString())) << name << ": parent must come earlier";
    }
    EXPECT_FALSE(b.HasMember("transform")) << name;
    EXPECT_TRUE(bones.insert(name).second) << "duplicate bone " << name;
  }

  Atlas atlas;
  std::string error;
  ASSERT_TRUE(parseAtlas(readFile(genDir() + "/" + spec().base + ".atlas"), atlas, error)) << error;

  ASSERT_TRUE(doc["skins"].IsArray());
  // Attachment names per slot, merged over all skins. It is filled before the slots are read
  // because their default attachments are looked up in it.
  std::map<std::string, std::set<std::string>> keysOfSlot;
  for (const auto& skin : doc["skins"].GetArray())
    for (const auto& slot : skin["attachments"].GetObject())
      for (const auto& att : slot.value.GetObject()) {
        keysOfSlot[slot.name.GetString()].insert(att.name.GetString());
        // An attachment without a path uses its own name as the region name.
        const std::string path = att.value.HasMember("path") ? att.value["path"].GetString() : att.name.GetString();
        EXPECT_TRUE(atlas.regions.count(path)) << "attachment " << path << " missing from the atlas";
        EXPECT_GT(att.value["width"].GetDouble(), 0);
        EXPECT_GT(att.value["height"].GetDouble(), 0);
      }

  std::set<std::string> slots;
  for (const auto& s : doc["slots"].GetArray()) {
    const std::string name = s["name"].GetString();
    EXPECT_TRUE(slots.insert(name).second) << "duplicate slot " << name;
    EXPECT_TRUE(bones.count(s["bone"].GetString())) << name;
    if (s.HasMember("attachment")) {
      EXPECT_TRUE(keysOfSlot[name].count(s["attachment"].GetString())) << name;
    }
  }
  // Catches the opposite mismatch: a skin may not dress a slot that the skeleton does not declare.
  for (const auto& [slot, keys] : keysOfSlot) EXPECT_TRUE(slots.count(slot)) << "skin entry for unknown slot " << slot;

  const auto& clips = doc["animations"];
  ASSERT_TRUE(clips.IsObject());
  // Only the clips named in the table are checked; further clips in the JSON are not looked at.
  for (const std::string& clip : spec().clips) {
    ASSERT_TRUE(clips.HasMember(clip.c_str())) << spec().base << " lacks clip " << clip;
    // The clip's length is the time of its latest key over all bone and slot timelines. With
    // neither it stays 0 and fails the lower limit.
    double duration = 0;
    const auto& c = clips[clip.c_str()];
    if (c.HasMember("bones"))
      for (const auto& b : c["bones"].GetObject()) {
        EXPECT_TRUE(bones.count(b.name.GetString())) << clip << ": unknown bone " << b.name.GetString();
        for (const auto& tl : b.value.GetObject()) {
          const std::string kind = tl.name.GetString();
          EXPECT_TRUE(kind == "rotate" || kind == "translate" || kind == "scale" || kind == "shear") << kind;
          // Starts below zero so that a first key at 0 passes. Two keys at the same time are also
          // accepted, since the comparison is >=.
          double last = -1;
          for (const auto& key : tl.value.GetArray()) {
            // A bone key without a time counts as being at 0.
            const double t = key.HasMember("time") ? key["time"].GetDouble() : 0;
            EXPECT_GE(t, last) << clip << ": keys out of order";
            last = t;
            if (kind == "rotate") {
              EXPECT_TRUE(key.HasMember("angle")) << "3.8 rotate keys carry 'angle'";
            }
          }
          duration = std::max(duration, last);
        }
      }
    if (c.HasMember("slots"))
      for (const auto& s : c["slots"].GetObject()) {
        const std::string slot = s.name.GetString();
        EXPECT_TRUE(slots.count(slot)) << clip << ": unknown slot " << slot;
        for (const auto& tl : s.value.GetObject())
          for (const auto& key : tl.value.GetArray()) {
            duration = std::max(duration, key["time"].GetDouble());
            // The name may be null, which in Spine hides the slot's attachment, so only strings
            // are looked up.
            if (std::string(tl.name.GetString()) == "attachment" && key["name"].IsString()) {
              EXPECT_TRUE(keysOfSlot[slot].count(key["name"].GetString())) << clip << ": " << key["name"].GetString();
            }
            if (std::string(tl.name.GetString()) == "color") {
              // Two hex digits for each of red, green, blue and alpha.
              EXPECT_EQ(std::string(key["color"].GetString()).size(), 8u);
            }
          }
      }
    EXPECT_GE(duration, 0.8) << spec().base << " " << clip;
    EXPECT_LE(duration, 3.0) << spec().base << " " << clip;
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, Skeletons, ::testing::Range<size_t>(0, table().skeletons.size()),
                         [](const auto& info) {
                           const std::string& base = table().skeletons.at(info.param).base;
                           // Keeps what follows the last slash as the test name, for example
                           // "star_2"; the names must stay unique among the skeletons.
                           return base.substr(base.rfind('/') + 1);
                         });

}  // namespace
