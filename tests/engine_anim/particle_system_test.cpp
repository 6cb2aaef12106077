// The particle scene node: textures from the file, from its embedded data or
// from the caller, the live count in the frame loop, removal when finished,
// empty nodes from bad files, and where particles are drawn.
#include "eng/particle/particle_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "anim_support.h"
#include "eng/render/texture.h"
#include "eng/render/texture_cache.h"
#include "particle_support.h"
#include "scene_support.h"

namespace {

using anim_test::fixture;
using anim_test::PlistKeys;
using eng::ParticleSystem;

class ParticleNode : public anim_test::SceneTest {
 protected:
  // Writes a property list (and the fixture picture beside it) into a folder
  // of this test's own, since tests run in parallel processes.
  std::string write(const std::string& name, const PlistKeys& keys) {
    // The folder name comes from the running test, so this may be called only from inside one.
    // Parameterised names contain a slash, which the loop below turns into an underscore, so each
    // case gets a single folder of its own.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : test)
      if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/tests/engine_anim/particles/" + test;
    std::filesystem::create_directories(dir);
    // Files from an earlier run may still be there, and without this option copy_file would fail
    // on them.
    std::filesystem::copy_file(fixture("spark.png"), dir + "/spark.png", std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned.
    std::ofstream(dir + "/" + name) << anim_test::plistText(keys);
    return dir + "/" + name;
  }
};

TEST_F(ParticleNode, LiveCountAfterOneSecondMatchesRateAndLifespan) {
  // sparks.plist: 50 particles living 0.5 s, so 100 born a second and 50 alive once it fills.
  ParticleSystem* fx = ParticleSystem::create(fixture("sparks.plist"));
  ASSERT_TRUE(fx && fx->hasEmitter());
  scene->addChild(fx);
  // A quarter of a second at 100 births a second gives 25, with no deaths yet. The next step goes
  // on to one second, past the 0.5 s at which the pool fills.
  seconds(0.25f);
  EXPECT_NEAR(static_cast<float>(fx->getParticleCount()), 25, 2);
  seconds(0.75f);
  EXPECT_NEAR(static_cast<float>(fx->getParticleCount()), 50, 2);
  EXPECT_LE(fx->getParticleCount(), 50u);
  EXPECT_TRUE(fx->isActive()) << "duration -1 emits forever";
}

TEST_F(ParticleNode, TextureFromTheFileAndBlendFromItsFactors) {
  ParticleSystem* fx = ParticleSystem::create(fixture("sparks.plist"));
  ASSERT_TRUE(fx->getTexture());
  EXPECT_EQ(fx->getTexture()->getPixelsWide(), 2);
  EXPECT_EQ(fx->getTextureRect(), eng::Rect(0, 0, 2, 2));
  EXPECT_EQ(fx->getBlendMode(), eng::BlendMode::Additive);  // 770 / 1
}

TEST_F(ParticleNode, TextureFromTheEmbeddedData) {
  ParticleSystem* fx = ParticleSystem::create(fixture("embedded.plist"));
  ASSERT_TRUE(fx->hasEmitter());
  ASSERT_TRUE(fx->getTexture()) << "the embedded image was not used";
  EXPECT_EQ(fx->getTexture()->getPixelsHigh(), 2);
  EXPECT_EQ(fx->getPositionType(), eng::ParticleConfig::PositionType::Grouped);
}

TEST_F(ParticleNode, SuppliedTextureRectangleReplacesTheFilesTexture) {
  PlistKeys keys = anim_test::steadyEmitter();
  // Both of the file's own texture sources are made unusable, so an attempt to load either would
  // show up in the log.
  keys["textureFileName"] = "<string>not-there.png</string>";
  keys["textureImageData"] = "<string>!!! never decoded !!!</string>";
  std::string file = write("override.plist", keys);
  eng::Texture* atlas = eng::TextureCache::instance().addImage(fixture("chain.png"));
  ASSERT_TRUE(atlas);
  anim_test::LogCapture log;
  ParticleSystem* fx = ParticleSystem::createWithTexture(file, atlas, eng::Rect(30, 0, 20, 10));
  ASSERT_TRUE(fx->hasEmitter());
  EXPECT_EQ(fx->getTexture(), atlas);
  EXPECT_EQ(fx->getTextureRect(), eng::Rect(30, 0, 20, 10));
  // The text after << is evaluated only when the check fails, so the first line is not read from
  // an empty log.
  EXPECT_TRUE(log.lines().empty()) << "the file's own texture was still looked at: " << log.lines()[0];

  // The rectangle also replaces a texture afterwards.
  ParticleSystem* later = ParticleSystem::create(fixture("sparks.plist"));
  later->setTextureWithRect(atlas, eng::Rect(0, 0, 20, 10));
  EXPECT_EQ(later->getTexture(), atlas);
}

TEST_F(ParticleNode, RemovesItselfWhenAFiniteEmissionEnds) {
  PlistKeys keys = anim_test::steadyEmitter();
  keys["duration"] = "<real>0.2</real>";
  keys["particleLifespan"] = "<real>0.3</real>";
  // The reference keeps the node alive after it takes itself out of the scene, since the test goes
  // on to read its count and parent.
  eng::RefPtr<ParticleSystem> fx = ParticleSystem::create(write("burst.plist", keys));
  scene->addChild(fx.get());
  // At 0.4 s emission has ended (0.2 s), but the last particles live until about 0.5 s, so the
  // node must still be in the scene. The next step ends at 0.7 s, after the last death.
  seconds(0.4f);
  EXPECT_FALSE(fx->isActive());
  EXPECT_GT(fx->getParticleCount(), 0u);
  EXPECT_EQ(fx->getParent(), scene);
  seconds(0.3f);
  EXPECT_EQ(fx->getParticleCount(), 0u);
  EXPECT_EQ(fx->getParent(), nullptr);

  eng::RefPtr<ParticleSystem> kept = ParticleSystem::create(write("burst.plist", keys));
  // With the same file and enough time to finish, only this setting differs, so it alone keeps the
  // node in the scene.
  kept->setAutoRemoveOnFinish(false);
  scene->addChild(kept.get());
  seconds(1.0f);
  EXPECT_EQ(kept->getParent(), scene);
}

TEST_F(ParticleNode, StopAndReset) {
  ParticleSystem* fx = ParticleSystem::create(fixture("sparks.plist"));
  // Without this the node would leave the scene once its last particle died, and the raw pointer
  // would have nothing to keep it alive for the reset.
  fx->setAutoRemoveOnFinish(false);
  scene->addChild(fx);
  seconds(0.3f);
  fx->stopSystem();
  // Longer than the 0.5 s lifespan, so particles alive at the stop have died and only the reset
  // can account for new ones.
  seconds(0.6f);
  EXPECT_EQ(fx->getParticleCount(), 0u);
  fx->resetSystem();
  seconds(0.1f);
  EXPECT_GT(fx->getParticleCount(), 0u);
}

struct BadParticleFile {
  const char* what;
  std::string path;
  const char* message;
};

void PrintTo(const BadParticleFile& c, std::ostream* os) { *os << c.what; }

// ParticleNodeBadFiles takes its parameter through WithParamInterface because SceneTest is already
// a test fixture; TestWithParam would add a second one.
class ParticleNodeBadFiles : public anim_test::SceneTest, public ::testing::WithParamInterface<BadParticleFile> {};

TEST_P(ParticleNodeBadFiles, GiveAnEmptyNodeAndALogLine) {
  // The capture has to exist before the node is created, because the message is written while the
  // file is loaded.
  anim_test::LogCapture log;
  ParticleSystem* fx = ParticleSystem::create(GetParam().path);
  ASSERT_TRUE(fx) << "a bad file must still give a node";
  EXPECT_FALSE(fx->hasEmitter());
  EXPECT_TRUE(log.contains(GetParam().message)) << "no log line with: " << GetParam().message;
  // The empty node goes through the same life as a working one: added, stopped, reset, updated and
  // drawn. It must show no particles and no triangles.
  scene->addChild(fx);
  fx->stopSystem();
  fx->resetSystem();
  seconds(0.2f);
  EXPECT_EQ(fx->getParticleCount(), 0u);
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  screen.draw(scene);
  EXPECT_EQ(screen.renderer().lastFrameStats().triangles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleNodeBadFiles,
    ::testing::Values(BadParticleFile{"malformed", fixture("broken.plist"), "broken.plist: plist.dict.particleLifespan"},
                      BadParticleFile{"missing", fixture("nothing.plist"), "nothing.plist: file not found"},
                      BadParticleFile{"not_a_plist", fixture("chain.json"), "chain.json: not well-formed XML"}),
    [](const auto& info) { return std::string(info.param.what); });

// One large, still particle per frame, drawn on a black screen.
PlistKeys stillParticles() {
  // 600 / 10 gives 60 births a second, so a single frame makes one particle. The base table's zero
  // speed keeps it still.
  PlistKeys keys = anim_test::steadyEmitter();
  keys["maxParticles"] = "<integer>600</integer>";
  keys["particleLifespan"] = "<real>10</real>";
  keys["startParticleSize"] = "<real>80</real>";
  keys["blendFuncDestination"] = "<integer>1</integer>";
  return keys;
}

// `staysWhereBorn` is about moving the emitter itself while its parent stays put, which is why
// "relative" is true here.
struct PositionCase {
  const char* what;
  int positionType;
  bool staysWhereBorn;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.what; }

class ParticlePositionType : public ParticleNode, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ParticlePositionType, DecidesWhetherParticlesFollowTheEmitter) {
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  PlistKeys keys = stillParticles();
  keys["positionType"] = "<integer>" + std::to_string(GetParam().positionType) + "</integer>";
  ParticleSystem* fx = ParticleSystem::create(write("still.plist", keys));
  ASSERT_TRUE(fx->hasEmitter());
  eng::Node* holder = eng::Node::create();
  // The parent's offset of 100 and the emitter's 200 add up to x = 300, where the pixels are read.
  // Ignoring the parent would draw the particle somewhere else.
  holder->setPosition(100, 0);
  scene->addChild(holder);
  fx->setPosition(200, 500);
  holder->addChild(fx);
  frames(1);
  // Stopping after one frame keeps the count at exactly one, so the pixels read below belong to a
  // single particle.
  fx->stopSystem();
  ASSERT_EQ(fx->getParticleCount(), 1u);
  screen.draw(scene);
  EXPECT_GT(screen.at(300, 500).r, 200) << "the particle is not drawn at the emitter";
  EXPECT_GT(screen.at(300, 500).g, 80) << "the particle is not tinted by its texture";
  // A particle of size 80 centred on y = 500 reaches 40 units each way, to 540, so 600 has to stay
  // black.
  EXPECT_LT(screen.at(300, 600).r, 10) << "the particle is larger than its size";

  // No frame runs between the move and the draw, so any shift comes from how the particles are
  // placed when drawn, not from the simulation.
  fx->setPosition(200, 800);
  screen.draw(scene);
  // Just one of the two places may be lit: the old one at 500 if the particle stayed, the new one
  // at 800 if it followed.
  bool old = screen.at(300, 500).r > 200, now = screen.at(300, 800).r > 200;
  EXPECT_EQ(old, GetParam().staysWhereBorn);
  EXPECT_EQ(now, !GetParam().staysWhereBorn);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticlePositionType,
                         ::testing::Values(PositionCase{"free", 0, true}, PositionCase{"relative", 1, true},
                                           PositionCase{"grouped", 2, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ParticleNode, FreeParticlesStayPutInTheWorldWhenTheParentMoves) {
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  // The table has no positionType, so this also relies on free being the default.
  ParticleSystem* fx = ParticleSystem::create(write("still.plist", stillParticles()));
  eng::Node* holder = eng::Node::create();
  scene->addChild(holder);
  fx->setPosition(300, 500);
  holder->addChild(fx);
  frames(1);
  fx->stopSystem();
  // This separates free from relative, which the cases above cannot do because their parent never
  // moves. A relative particle would now be drawn at 500 + 300 = 800.
  holder->setPosition(0, 300);  // relative particles follow the parent, free ones do not
  screen.draw(scene);
  EXPECT_GT(screen.at(300, 500).r, 200);
  EXPECT_LT(screen.at(300, 800).r, 10);
}

TEST_F(ParticleNode, NodeOpacityFadesTheParticles) {
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  ParticleSystem* fx = ParticleSystem::create(write("still.plist", stillParticles()));
  fx->setPosition(300, 500);
  scene->addChild(fx);
  frames(1);
  // 128 of 255 is about half, so a red that was above 200 at full opacity should fall to around
  // 128.
  fx->setOpacity(128);
  screen.draw(scene);
  int r = screen.at(300, 500).r;
  EXPECT_GT(r, 100);
  EXPECT_LT(r, 160);
  // One particle is drawn as a quad of two triangles.
  EXPECT_EQ(screen.renderer().lastFrameStats().triangles, 2);
}

TEST(ParticleBlend, FactorPairsMapToRendererModes) {
  EXPECT_EQ(ParticleSystem::blendFor(770, 771), eng::BlendMode::Alpha);
  EXPECT_EQ(ParticleSystem::blendFor(1, 771), eng::BlendMode::Alpha);
  EXPECT_EQ(ParticleSystem::blendFor(770, 1), eng::BlendMode::Additive);
  EXPECT_EQ(ParticleSystem::blendFor(1, 1), eng::BlendMode::Additive);
  // Destination 771 gave Alpha with the sources above, so the mode depends on the pair and not on
  // the destination alone.
  EXPECT_EQ(ParticleSystem::blendFor(774, 771), eng::BlendMode::Multiply);
  EXPECT_EQ(ParticleSystem::blendFor(1, 0), eng::BlendMode::Opaque);
}

}  // namespace
