// The particle files: property lists with every key a reader requires, in
// range, and a texture that exists next to them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <pugixml.hpp>

#include "asset_paths.h"
#include "image_io.h"

namespace {

using art_test::genDir;

// Flattens each generated particle property list into two maps, one with the text of a value and
// one with the name of the element that held it, then checks the entries. readPlist does the
// flattening and stops at the first structural problem, so the tests look into the maps only after
// it has returned true. The parameterized test applies the same key, range and texture checks to
// both files, while ParticlesTiming checks the duration that sets the two effects apart.
struct Plist {
  std::map<std::string, std::string> values;  // key -> text of its scalar value
  std::map<std::string, std::string> kinds;   // key -> element name
};

// Adds to out without clearing it, so pass an empty Plist: a key left from an earlier read would
// be reported as a duplicate. On failure error holds the reason and out keeps the pairs read so
// far.
bool readPlist(const std::string& path, Plist& out, std::string& error) {
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_file(path.c_str());
  if (!r) return (error = path + ": " + r.description(), false);
  pugi::xml_node plist = doc.child("plist");
  if (!plist) return (error = "root is not plist", false);
  pugi::xml_node dict = plist.child("dict");
  if (!dict || dict.next_sibling("dict")) return (error = "not exactly one dict", false);
  for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
    if (std::string(n.name()) != "key") return (error = "value without a key", false);
    pugi::xml_node v = n.next_sibling();
    if (!v) return (error = std::string("key without a value: ") + n.text().get(), false);
    const std::string key = n.text().get();
    if (out.values.count(key)) return (error = "duplicate key " + key, false);
    out.values[key] = v.text().get();
    out.kinds[key] = v.name();
    // Moves onto the value, so that the loop's own step lands on the next key. Without this the
    // value would be taken for a key and rejected.
    n = v;
  }
  return true;
}

class Particles : public ::testing::TestWithParam<const char*> {};

TEST_P(Particles, HasEveryRequiredKeyInRange) {
  Plist p;
  std::string error;
  const std::string path = genDir() + "/" + GetParam();
  ASSERT_TRUE(readPlist(path, p, error)) << error;
  const char* required[] = {
      "maxParticles", "particleLifespan", "emitterType", "duration", "startParticleSize", "finishParticleSize",
      "blendFuncSource", "blendFuncDestination", "startColorRed", "startColorGreen", "startColorBlue",
      "startColorAlpha", "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
      "speed", "gravityx", "gravityy"};
  for (const char* key : required) {
    // Must come before the lookups below, because operator[] on a map would quietly insert an
    // empty entry for a missing key.
    ASSERT_TRUE(p.values.count(key)) << key;
    const std::string kind = p.kinds[key];
    EXPECT_TRUE(kind == "real" || kind == "integer") << key;
    char* end = nullptr;
    // strtod leaves end at the first character it did not use, so "12px" stops at 'p' and fails
    // the comparison with the terminator.
    std::strtod(p.values[key].c_str(), &end);
    EXPECT_EQ(*end, '\0') << key << " = " << p.values[key];
  }
  auto num = [&](const char* k) { return std::strtod(p.values[k].c_str(), nullptr); };
  EXPECT_EQ(num("emitterType"), 0);
  EXPECT_GT(num("maxParticles"), 0);
  EXPECT_LE(num("maxParticles"), 5000);
  EXPECT_GT(num("particleLifespan"), 0);
  EXPECT_TRUE(num("duration") == -1 || num("duration") >= 0);
  for (const char* k : {"startColorRed", "startColorAlpha", "finishColorRed", "finishColorAlpha"}) {
    EXPECT_GE(num(k), 0) << k;
    EXPECT_LE(num(k), 1) << k;
  }
  const std::set<int> blend = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775};
  EXPECT_TRUE(blend.count(static_cast<int>(num("blendFuncSource"))));
  EXPECT_TRUE(blend.count(static_cast<int>(num("blendFuncDestination"))));

  ASSERT_TRUE(p.values.count("textureFileName"));
  const std::string texture = p.values["textureFileName"];
  EXPECT_EQ(texture.find(".."), std::string::npos);
  // Cuts the plist's own file name off, so the texture is looked up beside it:
  // ".../particle/expl.xml" gives ".../particle".
  const std::string dir = path.substr(0, path.rfind('/'));
  art::Surface s = art::loadImage(dir + "/" + texture, error);
  EXPECT_TRUE(s.valid()) << error;
}

INSTANTIATE_TEST_SUITE_P(Generated, Particles, ::testing::Values("particle/expl.xml", "particle/fly_star.xml"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // Skips the 9 characters of "particle/" and stops before the dot: in
                           // "particle/expl.xml" the dot is at 13, so 4 characters remain, "expl".
                           // Test names may hold only letters, digits and underscores.
                           return n.substr(9, n.find('.') - 9);
                         });

// The break must end by itself; the star trail runs until the game removes it.
TEST(ParticlesTiming, BreakIsABurstAndTrailRunsOn) {
  Plist expl, trail;
  std::string error;
  ASSERT_TRUE(readPlist(genDir() + "/particle/expl.xml", expl, error)) << error;
  ASSERT_TRUE(readPlist(genDir() + "/particle/fly_star.xml", trail, error)) << error;
  // A missing duration reads as empty text and so as 0, which the next check rejects.
  const double d = std::strtod(expl.values["duration"].c_str(), nullptr);
  EXPECT_GT(d, 0);
  EXPECT_LT(d, 0.5);
  EXPECT_EQ(std::strtod(trail.values["duration"].c_str(), nullptr), -1);
  EXPECT_EQ(trail.values["positionType"], "0") << "free particles leave a trail";
}

}  // namespace
