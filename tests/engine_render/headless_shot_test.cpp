// `shot FILE` and `tree FILE` in a headless scripted run: the frame saved as
// a PNG of the design size (or of --size), the scene dump with label texts.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "eng/app/application.h"
#include "eng/app/director.h"
#include "eng/render/label.h"
#include "eng/render/layer_color.h"
#include "eng/scene/scene.h"
#include "support.h"

namespace {

// Builds the scene that the saved picture and the dump are checked against: a full background
// layer, a box in its bottom-left corner and one label. The test reads the two layer colours back
// from the PNG and the label's text from the JSON, so changes here must be matched there.
class ShotApp : public eng::Application {
 public:
  bool applicationDidFinishLaunching() override {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({10, 120, 200, 255}));
    // Half of the 1080 design width and a quarter of the 1920 height, so in the picture its edges
    // fall at w / 2 and, counted from the top, at h * 3 / 4.
    auto* box = eng::LayerColor::create({250, 40, 30, 255}, 540, 480);
    box->setPosition(0, 0);  // the bottom-left quarter of the frame
    scene->addChild(box);
    eng::Label* l = eng::Label::createWithTTF("Hãy tạo package mới!!!", render_test::kFont, 40);
    if (!l) return false;
    l->setPosition(540, 1500);
    scene->addChild(l);
    eng::Director::instance().runWithScene(scene);
    return true;
  }
};

// The size expected of the PNG is w by h in both cases; it is passed to the run only when
// sizeGiven is set, so the other case checks the default.
struct ShotCase {
  const char* name;
  bool sizeGiven;
  int w, h;
};
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class HeadlessShot : public ::testing::TestWithParam<ShotCase> {};

TEST_P(HeadlessShot, ShotSavesTheFrameAtItsSizeAndTreeShowsLabelText) {
  const ShotCase& c = GetParam();
  std::string dir = std::string(PEBBLEWAY_BINARY_DIR) + "/tmp-render-shot-" + c.name;
  // A frame.png left by an earlier run would otherwise let the load below succeed without a new
  // shot.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the application opens it.
  std::ofstream(dir + "/run.txt") << "# a frame, a picture, a dump\nwait 0.1\nshot " << dir << "/frame.png\ntree " << dir
                                  << "/tree.json\nquit\n";
  ShotApp app;
  eng::RunOptions options;
  options.headless = true;
  options.scriptPath = dir + "/run.txt";
  if (c.sizeGiven) {
    options.frameSize = eng::Size(static_cast<float>(c.w), static_cast<float>(c.h));
    options.frameSizeGiven = true;
  }
  ASSERT_EQ(eng::runApplication(app, options), 0);

  SDL_Surface* raw = IMG_Load((dir + "/frame.png").c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // RGBA32 means the bytes R, G, B, A in memory order on any machine, which px relies on whatever
  // format the PNG loaded as.
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  EXPECT_EQ(pic->w, c.w);
  EXPECT_EQ(pic->h, c.h);
  auto px = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(pic->pixels) + y * pic->pitch + x * 4;
    return eng::Color4B{p[0], p[1], p[2], p[3]};
  };
  // Exact fit: the box fills the bottom-left quarter whatever the size.
  EXPECT_EQ(px(c.w / 4, c.h * 7 / 8), (eng::Color4B{250, 40, 30, 255}));
  // At 540x960 the box covers x below 270 and rows from 720 down: (405, 840) lies to its right and
  // (135, 600) above it, so both show the background.
  EXPECT_EQ(px(c.w * 3 / 4, c.h * 7 / 8), (eng::Color4B{10, 120, 200, 255}));
  EXPECT_EQ(px(c.w / 4, c.h * 5 / 8), (eng::Color4B{10, 120, 200, 255}));
  SDL_FreeSurface(pic);

  std::ifstream tree(dir + "/tree.json");
  std::stringstream ss;
  ss << tree.rdbuf();
  EXPECT_NE(ss.str().find("\"kind\": \"LayerColor\""), std::string::npos);
  EXPECT_NE(ss.str().find("\"text\": \"Hãy tạo package mới!!!\""), std::string::npos) << ss.str();
  // Reached only when no ASSERT above has returned early, so a run that stops there leaves its
  // files to look at.
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadlessShot,
                         ::testing::Values(ShotCase{"design", false, 1080, 1920}, ShotCase{"given", true, 540, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
