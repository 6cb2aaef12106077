// Particle property lists: what a good file gives, the writers' number and
// boolean variants, and refusal of malformed files naming the key.
#include "eng/particle/particle_config.h"

#include <gtest/gtest.h>

#include "anim_support.h"
#include "eng/particle/plist.h"
#include "particle_support.h"

namespace {

using anim_test::PlistKeys;

// The && runs `read` only after a successful parse, so `error` holds the message of whichever step
// failed first. Both steps get the same file name, which is the prefix the malformed cases look
// for. `supplied` tells `read` that the caller brings a texture.
bool readConfig(const std::string& text, eng::ParticleConfig* config, std::string* error, bool supplied = false) {
  eng::Plist plist;
  return plist.parse(text, "fx.plist", error) && config->read(plist, "fx.plist", supplied, error);
}

TEST(ParticleConfig, ReadsTheGravityFixture) {
  eng::ParticleConfig c;
  std::string error;
  ASSERT_TRUE(readConfig(anim_test::readFixture("sparks.plist"), &c, &error)) << error;
  EXPECT_EQ(c.maxParticles, 50);
  EXPECT_EQ(c.duration, -1);
  EXPECT_EQ(c.mode, eng::ParticleConfig::Mode::Gravity);
  EXPECT_FLOAT_EQ(c.lifespan, 0.5f);
  EXPECT_FLOAT_EQ(c.emissionRate(), 100) << "the rate comes from maxParticles / lifespan, not emissionRate";
  EXPECT_FLOAT_EQ(c.angleVar, 30);
  EXPECT_FLOAT_EQ(c.sourcePositionVar.x, 4);
  EXPECT_FLOAT_EQ(c.gravity.y, -300);
  EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
  EXPECT_FLOAT_EQ(c.startColorVar.r, 0.1f);
  EXPECT_FLOAT_EQ(c.finishColor.a, 0);
  // The config keeps the blend factors as the file's numbers; turning a pair into a renderer mode
  // is left to ParticleSystem::blendFor.
  EXPECT_EQ(c.blendSource, 770);
  EXPECT_EQ(c.blendDestination, 1);
  EXPECT_FALSE(c.rotationIsDir);
  EXPECT_EQ(c.textureFileName, "spark.png");
  EXPECT_EQ(c.positionType, eng::ParticleConfig::PositionType::Free);
}

TEST(ParticleConfig, RadiusModeAndWriterVariants) {
  PlistKeys keys = anim_test::steadyEmitter();
  // The gravity-mode keys are removed to show that radius mode loads without them. In gravity mode
  // a missing gravityy is an error, as the malformed cases check.
  keys.erase("gravityx");
  keys.erase("gravityy");
  keys.erase("speed");
  keys["emitterType"] = "<real>1</real>";       // a real where an integer belongs
  keys["maxParticles"] = "<real>20</real>";
  keys["maxRadius"] = "<integer>100</integer>";
  // A negative radius is kept as written, neither refused nor clamped, unlike a size of -3.
  keys["minRadius"] = "<real>-1</real>";
  keys["rotatePerSecond"] = "<real>90</real>";
  keys["rotationIsDir"] = "<integer>1</integer>";  // a number where a boolean belongs
  keys["positionType"] = "<integer>2</integer>";
  eng::ParticleConfig c;
  std::string error;
  ASSERT_TRUE(readConfig(anim_test::plistText(keys), &c, &error)) << error;
  EXPECT_EQ(c.mode, eng::ParticleConfig::Mode::Radius);
  EXPECT_EQ(c.maxParticles, 20);
  EXPECT_FLOAT_EQ(c.maxRadius, 100);
  EXPECT_FLOAT_EQ(c.minRadius, -1);
  // The variance key is absent from the table, and an absent variance reads as 0 instead of
  // failing.
  EXPECT_FLOAT_EQ(c.minRadiusVar, 0);
  EXPECT_EQ(c.positionType, eng::ParticleConfig::PositionType::Grouped);
}

// The same keys are read twice and only `supplied` differs, so the missing texture is an error
// just when nobody else provides one.
TEST(ParticleConfig, TextureMayBeLeftToTheCaller) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys.erase("textureFileName");
  eng::ParticleConfig c;
  std::string error;
  EXPECT_FALSE(readConfig(anim_test::plistText(keys), &c, &error));
  EXPECT_NE(error.find("no texture"), std::string::npos) << error;
  EXPECT_TRUE(readConfig(anim_test::plistText(keys), &c, &error, true)) << error;
}

// One row describes either a complete document or a single change to steadyEmitter(). Changing one
// key at a time means the refusal can be put down to that key.
struct BadPlist {
  const char* what;
  const char* key;    // key to change ("" = the whole text is `value`)
  const char* value;  // new value element; "-" removes the key
  const char* message;
};

void PrintTo(const BadPlist& c, std::ostream* os) { *os << c.what; }

class ParticleMalformed : public ::testing::TestWithParam<BadPlist> {};

// Builds the text from the row, then checks three things: the read fails, the message starts with
// the file name, and it contains the row's fragment, which for most rows includes the key.
TEST_P(ParticleMalformed, IsRefusedNamingTheKey) {
  const BadPlist& c = GetParam();
  std::string text;
  // An empty key marks a row about the document's structure, such as duplicate keys or a missing
  // dict, which a PlistKeys map could not express.
  if (std::string(c.key).empty()) {
    text = c.value;
  } else {
    PlistKeys keys = anim_test::steadyEmitter();
    // Assigning through [] also adds keys the base table lacks, as the positionType row needs. The
    // "-" marker is compared as a string, since comparing the pointers would not compare the text.
    if (std::string(c.value) == "-") keys.erase(c.key);
    else keys[c.key] = c.value;
    text = anim_test::plistText(keys);
  }
  eng::ParticleConfig config;
  std::string error;
  EXPECT_FALSE(readConfig(text, &config, &error));
  // rfind with position 0 can only match at the start, so this is a prefix test and the file name
  // appearing later would not pass.
  EXPECT_EQ(error.rfind("fx.plist: ", 0), 0u) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// Some rows depend on the base table. "missing radius keys" only switches emitterType to 1, so the
// error names maxRadius, a key the row never touched. "negative finish size" uses -2 because the
// base table's -1 is accepted. "infinite" uses 1e999, which is spelled as an ordinary number but
// overflows a double, so it is caught only by checking the parsed result. "max fraction" differs
// from the accepted <real>20</real>: a real may stand for an integer as long as it is whole. An
// empty texture name counts as no texture.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleMalformed,
    ::testing::Values(
        BadPlist{"not xml", "", "<plist><dict><key>a</key>", "not well-formed XML"},
        BadPlist{"root not plist", "", "<dict><key>a</key><real>1</real></dict>", "root element is not plist"},
        BadPlist{"two dicts", "", "<plist><dict/><dict/></plist>", "exactly one dict"},
        BadPlist{"no dict", "", "<plist><array/></plist>", "exactly one dict"},
        BadPlist{"entity declaration", "",
                 "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY big \"xxxxxxxx\">]><plist><dict/></plist>",
                 "entity declarations"},
        BadPlist{"key without value", "", "<plist><dict><key>a</key></dict></plist>", "plist.dict.a: key without a value"},
        BadPlist{"two keys in a row", "", "<plist><dict><key>a</key><key>b</key><real>1</real></dict></plist>",
                 "key without a value"},
        BadPlist{"value without key", "", "<plist><dict><real>1</real></dict></plist>", "without a key"},
        BadPlist{"duplicate key", "", "<plist><dict><key>a</key><real>1</real><key>a</key><real>2</real></dict></plist>",
                 "plist.dict.a: duplicate key"},
        BadPlist{"array value", "angle", "<array><real>1</real></array>", "plist.dict.angle: <array>"},
        BadPlist{"nested dict value", "angle", "<dict/>", "plist.dict.angle: <dict>"},
        BadPlist{"data value", "angle", "<data>AAAA</data>", "<data>"},
        BadPlist{"unknown element", "angle", "<float>1</float>", "unknown value element"},
        BadPlist{"not a number", "angle", "<real>fast</real>", "plist.dict.angle: 'fast' is not a finite number"},
        BadPlist{"nan", "angle", "<real>nan</real>", "not a finite number"},
        BadPlist{"infinite", "angle", "<real>1e999</real>", "not a finite number"},
        BadPlist{"string for number", "speed", "<string>10</string>", "speed: expected a number"},
        BadPlist{"number for texture", "textureFileName", "<real>1</real>", "textureFileName: expected a string"},
        BadPlist{"missing max", "maxParticles", "-", "maxParticles: missing"},
        BadPlist{"missing lifespan", "particleLifespan", "-", "particleLifespan: missing"},
        BadPlist{"missing duration", "duration", "-", "duration: missing"},
        BadPlist{"missing colour", "finishColorBlue", "-", "finishColorBlue: missing"},
        BadPlist{"missing blend", "blendFuncDestination", "-", "blendFuncDestination: missing"},
        BadPlist{"missing gravity", "gravityy", "-", "gravityy: missing"},
        BadPlist{"missing radius keys", "emitterType", "<integer>1</integer>", "maxRadius: missing"},
        BadPlist{"max zero", "maxParticles", "<integer>0</integer>", "maxParticles: must lie"},
        BadPlist{"max too many", "maxParticles", "<integer>5001</integer>", "maxParticles: must lie"},
        BadPlist{"max fraction", "maxParticles", "<real>10.5</real>", "maxParticles: expected a whole number"},
        BadPlist{"lifespan zero", "particleLifespan", "<real>0</real>", "particleLifespan: must lie"},
        BadPlist{"lifespan too long", "particleLifespan", "<real>61</real>", "particleLifespan: must lie"},
        BadPlist{"duration negative", "duration", "<real>-2</real>", "duration: must be -1"},
        BadPlist{"emitter type", "emitterType", "<integer>2</integer>", "emitterType: must be 0"},
        BadPlist{"position type", "positionType", "<integer>3</integer>", "positionType: must be 0, 1 or 2"},
        BadPlist{"blend not a factor", "blendFuncSource", "<integer>5</integer>", "blendFuncSource: not a blend factor"},
        BadPlist{"saturate as destination", "blendFuncDestination", "<integer>776</integer>", "not a destination"},
        BadPlist{"negative size", "startParticleSize", "<real>-3</real>", "startParticleSize: negative"},
        BadPlist{"negative finish size", "finishParticleSize", "<real>-2</real>", "finishParticleSize: negative"},
        BadPlist{"colour above one", "startColorRed", "<real>1.5</real>", "startColorRed: colour outside"},
        BadPlist{"texture absolute", "textureFileName", "<string>/etc/passwd</string>", "must be relative"},
        BadPlist{"texture outside", "textureFileName", "<string>../x.png</string>", "must be relative"},
        BadPlist{"no texture", "textureFileName", "<string></string>", "no texture"}),
    [](const auto& info) {
      // Case names may hold only letters, digits and underscores, and two rows must not end up
      // with the same one: "two dicts" becomes "two_dicts".
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(ParticleConfig, OversizedFileIsRefused) {
  std::string text = anim_test::plistText(anim_test::steadyEmitter());
  // Spaces between elements keep the XML well formed, so the 3 MiB of padding leaves size as the
  // only ground for refusal. The rest of the text is the table that loads in other tests.
  text.insert(text.find("<dict>"), std::string(3 * 1024 * 1024, ' '));
  eng::Plist plist;
  std::string error;
  // Calls the parser directly, which shows that the size limit belongs to Plist and does not
  // depend on ParticleConfig.
  EXPECT_FALSE(plist.parse(text, "big.plist", &error));
  EXPECT_NE(error.find("larger than 2 MiB"), std::string::npos) << error;
}

}  // namespace
