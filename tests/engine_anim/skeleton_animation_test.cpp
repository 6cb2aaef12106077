// The skeleton scene node: clips driven by the frame loop, listeners that
// pause or remove the node, empty nodes from bad files, and drawing.
#include "eng/anim/skeleton_animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "anim_support.h"
#include "eng/render/texture.h"
#include "scene_support.h"

namespace {

using anim_test::fixture;
using eng::SkeletonAnimation;
using eng::TrackEntry;

class SkeletonNode : public anim_test::SceneTest {
 protected:
  // EXPECT is used because ASSERT cannot leave a function that returns a value: a failed load is
  // recorded, and the node still goes back to the caller.
  SkeletonAnimation* chain() {
    SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(fixture("chain.json"), fixture("chain.atlas"));
    EXPECT_TRUE(node && node->hasSkeleton());
    return node;
  }
};

TEST_F(SkeletonNode, LoopingClipCompletesOncePerPassInTheFrameLoop) {
  SkeletonAnimation* node = chain();
  scene->addChild(node);
  int completions = 0;
  node->setCompleteListener([&](TrackEntry* e) {
    ++completions;
    EXPECT_EQ(e->animationName(), "swing");
  });
  ASSERT_TRUE(node->setAnimation(0, "swing", true));
  EXPECT_EQ(node->getCurrentAnimationName(0), "swing");
  // 150 frames of a clip that lasts 1 s: passes end near 1 s and 2 s, and the half pass left over
  // keeps rounding from adding or losing one.
  seconds(2.5f);
  EXPECT_EQ(completions, 2);
  node->clearTracks();
  EXPECT_EQ(node->getCurrentAnimationName(0), "");
}

TEST_F(SkeletonNode, SetAnimationShowsTheFirstPoseAtOnce) {
  SkeletonAnimation* node = chain();
  // The setup pose gives slot 1 an alpha of 128/255, about 0.5, so the 1.0 expected below can come
  // only from the clip.
  node->setAnimation(0, "blink", false);
  // Before any frame ran: the clip's pose at time 0, not the setup pose.
  EXPECT_NEAR(node->getSkeleton()->slots()[1].color.a, 1.0f, 1e-5);
}

TEST_F(SkeletonNode, ListenerPausesTheNodeAndResumeContinues) {
  SkeletonAnimation* node = chain();
  scene->addChild(node);
  int completions = 0;
  node->setCompleteListener([&](TrackEntry*) {
    ++completions;
    node->pause();
  });
  TrackEntry* entry = node->setAnimation(0, "swing", true);
  // The first pass ends after about 60 frames and pauses the node; the other 30 must not move the
  // track.
  seconds(1.5f);
  EXPECT_EQ(completions, 1);
  float held = entry->trackTime;
  EXPECT_NEAR(held, 1.0f, 0.02f) << "paused right after the first pass";
  seconds(1.0f);
  EXPECT_FLOAT_EQ(entry->trackTime, held);
  node->resume();
  // Half a second brings the track to about 1.5 s, short of the end of the second pass, so the
  // listener does not pause it again.
  seconds(0.5f);
  EXPECT_GT(entry->trackTime, held + 0.4f);
}

TEST_F(SkeletonNode, ListenerMayReplaceTheNodeAndDropIt) {
  eng::RefPtr<SkeletonAnimation> first = chain();
  scene->addChild(first.get());
  SkeletonAnimation* replaced = nullptr;
  first->setCompleteListener([&](TrackEntry*) {
    first->clearTracks();
    first->removeFromParent();
    first.reset();  // the last owner lets go inside the node's own update
    replaced = chain();
    scene->addChild(replaced);
    replaced->setAnimation(0, "swing", true);
  });
  // This clip has duration 0 and does not loop, so it completes within the first few frames and
  // the swap happens inside frames(3).
  first->setAnimation(0, "empty", false);
  frames(3);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(replaced->getCurrentAnimationName(), "swing");
}

TEST_F(SkeletonNode, UnknownClipLogsAndLeavesTheSetupPose) {
  SkeletonAnimation* node = chain();
  scene->addChild(node);
  anim_test::LogCapture log;
  EXPECT_EQ(node->setAnimation(0, "walk", true), nullptr);
  EXPECT_TRUE(log.contains("'walk'"));
  seconds(0.5f);
  EXPECT_EQ(node->getCurrent(0), nullptr);
  // Bone 1 stands at x 50 on a root turned 90 degrees and stretched by 2, which gives 100 of the
  // 120. Half a second of frames without a clip must leave it there.
  EXPECT_NEAR(node->getSkeleton()->bones()[1].worldY, 120, 1e-3);
}

struct BadFiles {
  const char* what;
  std::string json, atlas;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadFiles; without it a failure prints the struct's raw bytes.
void PrintTo(const BadFiles& c, std::ostream* os) { *os << c.what; }

class SkeletonNodeBadFiles : public anim_test::SceneTest, public ::testing::WithParamInterface<BadFiles> {};

TEST_P(SkeletonNodeBadFiles, GiveAnEmptyNodeAndALogLine) {
  const BadFiles& c = GetParam();
  anim_test::LogCapture log;
  SkeletonAnimation* node = SkeletonAnimation::createWithJsonFile(c.json, c.atlas);
  ASSERT_TRUE(node) << "a bad file must still give a node";
  EXPECT_FALSE(node->hasSkeleton());
  EXPECT_TRUE(log.contains(c.message)) << "no log line with: " << c.message;
  scene->addChild(node);
  // From here on the empty node gets the same calls as a loaded one: clips, listener, tracks,
  // frames and drawing must all do without a skeleton.
  EXPECT_EQ(node->setAnimation(0, "swing", true), nullptr);
  EXPECT_EQ(node->getCurrentAnimationName(), "");
  node->setCompleteListener([](TrackEntry*) {});
  node->clearTracks();
  frames(2);
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  screen.draw(scene);
  EXPECT_EQ(screen.renderer().lastFrameStats().triangles, 0);
}

std::string mismatchedAtlas() {
  // Declares a page size the image does not have.
  // Per process: every test process registers the cases, in parallel.
  std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/tests/engine_anim/mismatch/" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  // A rerun may get the same process id; without overwrite_existing the copy would throw on the
  // old file.
  std::filesystem::copy_file(fixture("chain.png"), dir + "/chain.png", std::filesystem::copy_options::overwrite_existing);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is used.
  std::ofstream(dir + "/chain.atlas") << "\nchain.png\nsize: 128, 32\narm\n  xy: 0, 0\n  size: 20, 10\n";
  return dir + "/chain.atlas";
}

// Each case pairs one bad file with a good partner, so the expected log line points to the file
// under test.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonNodeBadFiles,
    ::testing::Values(BadFiles{"malformed_json", fixture("broken.json"), fixture("chain.atlas"), "broken.json: bones[1].parent"},
                      BadFiles{"missing_json", fixture("nothing.json"), fixture("chain.atlas"), "nothing.json: file not found"},
                      BadFiles{"malformed_atlas", fixture("chain.json"), fixture("broken.atlas"), "broken.atlas: line 5"},
                      BadFiles{"missing_atlas", fixture("chain.json"), fixture("nothing.atlas"), "nothing.atlas: file not found"},
                      BadFiles{"page_size_mismatch", fixture("chain.json"), mismatchedAtlas(), "is 128 x 32 in the atlas but the image is 64 x 32"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SkeletonNode, DrawsRegionsWithTheNodeTransformAndOpacity) {
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  SkeletonAnimation* node = chain();
  node->setPosition(540, 960);
  scene->addChild(node);
  // The arm's quad covers x 5..15, y 140..180 around the node (root turned 90 and stretched twice).
  screen.draw(scene);
  EXPECT_EQ(screen.renderer().lastFrameStats().triangles, 4) << "arm and head; the mesh slot draws nothing";
  // The centre of the quad. Bone 1 has its origin at (10, 120), so the arm's local x 10..30,
  // stretched by 2, gives y 140..180, with the middle 160 above the node.
  SDL_Color arm = screen.at(550, 960 + 160);
  EXPECT_GT(arm.r, 200);
  EXPECT_LT(arm.g, 40);
  SDL_Color beside = screen.at(600, 960 + 160);
  EXPECT_LT(beside.r, 10) << "the arm spilled outside its quad";

  node->setPosition(740, 960);
  screen.draw(scene);
  EXPECT_LT(screen.at(550, 960 + 160).r, 10);
  EXPECT_GT(screen.at(750, 960 + 160).r, 200);

  // 128 of 255 over the black background halves the arm's red to about 128, hence the bounds 100
  // and 160.
  node->setOpacity(128);
  screen.draw(scene);
  SDL_Color half = screen.at(750, 960 + 160);
  EXPECT_GT(half.r, 100);
  EXPECT_LT(half.r, 160);

  // At opacity 0 the node must submit nothing, not just draw transparent triangles.
  node->setOpacity(0);
  screen.draw(scene);
  EXPECT_EQ(screen.renderer().lastFrameStats().triangles, 0);
}

TEST_F(SkeletonNode, HiddenAttachmentsAreNotDrawn) {
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  SkeletonAnimation* node = chain();
  scene->addChild(node);
  node->setAnimation(0, "blink", false);
  seconds(0.75f);
  screen.draw(scene);
  EXPECT_EQ(screen.renderer().lastFrameStats().triangles, 2) << "the head slot's null key hides it";
}

TEST_F(SkeletonNode, NodesFromTheSameFilesShareTheirData) {
  SkeletonAnimation* a = chain();
  SkeletonAnimation* b = chain();
  // The parsed data has one address for both nodes, but each has its own skeleton to pose.
  EXPECT_EQ(&a->getSkeleton()->data(), &b->getSkeleton()->data());
  EXPECT_NE(a->getSkeleton(), b->getSkeleton());
}

}  // namespace

namespace {

// The chain's page copied into a bigger picture at (32, 16), the rest green:
// drawn from there the skeleton must look as it does from its own page.
eng::Texture* pageInsideAtlas() {
  eng::Texture* page = eng::Texture::createFromFile(fixture("chain.png"));
  if (!page) return nullptr;
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 128, 64, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      // The 64 x 32 page fills x 32..95 and y 16..47. The green around it makes a sample taken
      // outside the page show up.
      const bool inside = x >= 32 && x < 96 && y >= 16 && y < 48;
      const eng::Color4B c = inside ? page->pixelAt(x - 32, y - 16) : eng::Color4B{0, 255, 0, 255};
      uint8_t* p = static_cast<uint8_t*>(big->pixels) + y * big->pitch + x * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return eng::Texture::createFromSurface(big, "test/atlas_with_chain");
}

}  // namespace

TEST_F(SkeletonNode, APagePlacedInsideABiggerTextureDrawsTheSame) {
  anim_test::Offscreen screen;
  ASSERT_TRUE(screen.ok());
  SkeletonAnimation* node = chain();
  node->setPosition(540, 960);
  scene->addChild(node);
  screen.draw(scene);
  const SDL_Color own = screen.at(550, 960 + 160);

  eng::Texture* atlas = pageInsideAtlas();
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(node->setPageTexture(0, atlas, eng::Rect(32, 16, 64, 32)));
  screen.draw(scene);
  const SDL_Color placed = screen.at(550, 960 + 160);
  EXPECT_EQ(placed.r, own.r);
  EXPECT_EQ(placed.g, own.g);
  EXPECT_EQ(placed.b, own.b);
  EXPECT_LT(placed.g, 40) << "drawn from outside the placed page";
}

TEST_F(SkeletonNode, APlacementThatDoesNotFitThePageIsRefused) {
  SkeletonAnimation* node = chain();
  eng::Texture* atlas = pageInsideAtlas();
  ASSERT_NE(atlas, nullptr);
  anim_test::LogCapture logs;
  struct Case {
    int page;
    eng::Rect where;
  };
  // In turn: 60 wide where the page is 64; 80 + 64 = 144, past the texture's 128; a start at -1;
  // and page 1 with a rectangle that page 0 accepts, so only the index can be at fault.
  for (const Case& c : {Case{0, eng::Rect(32, 16, 60, 32)}, Case{0, eng::Rect(80, 16, 64, 32)},
                        Case{0, eng::Rect(-1, 0, 64, 32)}, Case{1, eng::Rect(32, 16, 64, 32)}}) {
    EXPECT_FALSE(node->setPageTexture(c.page, atlas, c.where)) << c.where.origin.x << "," << c.where.size.width;
  }
  EXPECT_FALSE(node->setPageTexture(0, nullptr, eng::Rect(32, 16, 64, 32)));
  // One check for the whole set: it shows that some refusal was logged, not that each was.
  EXPECT_TRUE(logs.contains("does not fit")) << "a refused placement is logged";
}
