// Pictures of the level list on page 0 and of the level-complete dialog,
// drawn off screen at one pixel per design unit over the game's background
// and kept in the build tree for a look.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/base_layer.h"
#include "dialog_fixture.h"
#include "dialogs/common_dialog2.h"
#include "dialogs/dialog_download_faile.h"
#include "dialogs/dialog_policy.h"
#include "dialogs/dialog_select_level.h"
#include "dialogs/dialog_show_video.h"
#include "dialogs/dialog_win_game.h"
#include "eng/app/surface.h"
#include "eng/base/view.h"
#include "res/my_sprite.h"

namespace {

using dialog_test::DialogTest;

// Renders dialogs into an off-screen surface, saves the frames as PNG files and compares single
// pixels by how far their colours lie apart, so the checks survive small changes of artwork. The
// fixture extends the shared one: it starts SDL video, makes the surface and swaps the plain
// screen for one carrying the background picture. A test shows a dialog, runs the fake clock until
// its animation is over, saves the frame and then samples points given in the dialog's own
// coordinates.
class BackgroundScreen : public BaseScreen {
 public:
  static BackgroundScreen* create() {
    auto* s = new BackgroundScreen();
    s->autorelease();
    return s;
  }
  BaseLayer* onCreateLayer() override {
    BaseLayer* layer = BaseScreen::onCreateLayer();
    eng::Sprite* bg = MySprite::create(Img::Background);
    // The middle of the 1080 by 1920 design area.
    bg->setPosition(540, 960);
    layer->addChild(bg);
    return layer;
  }
};

class DialogPictures : public DialogTest {
 protected:
  void SetUp() override {
    // The shared set-up comes first because it makes the app that switches the screen below.
    DialogTest::SetUp();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Design size and frame size are equal, so a design unit is exactly one pixel; at() relies on
    // this when it uses world coordinates as pixel indexes.
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    eng::View::instance().setFrameSize(eng::Size(1080, 1920));
    surface = eng::Surface::createHeadless(eng::Size(1080, 1920));
    ASSERT_TRUE(surface);
    app->switchScreen(BackgroundScreen::create());
    std::filesystem::create_directories(shots);
  }
  void TearDown() override {
    // Taken down in reverse: the scene goes while its surface still exists, and the surface goes
    // before SDL shuts down.
    DialogTest::TearDown();
    surface.reset();
    SDL_Quit();
  }
  eng::Color4B at(eng::Vec2 p) const {
    // World y grows upwards from the bottom while pixel rows count down from the top, so y 20
    // reads row 1899. Fractions are cut off.
    return surface->pixelAt(static_cast<int>(p.x), 1919 - static_cast<int>(p.y));
  }
  // Sum of the red, green and blue differences; alpha is left out. {10, 20, 30} against {20, 0,
  // 30} gives 10 + 20 + 0 = 30.
  static int distance(eng::Color4B a, eng::Color4B b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }
  void save(const std::string& name) {
    std::string path = shots + "/" + name;
    EXPECT_TRUE(eng::Director::instance().saveScreenshot(path)) << path;
    // file_size throws when the file is missing, so a failed save also ends the test here.
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
  }
  std::unique_ptr<eng::Surface> surface;
  const std::string shots = PEBBLEWAY_BINARY_DIR "/dialog_shots";
};

TEST_F(DialogPictures, LevelSelectionOnPageZero) {
  // With level_max at 4, levels 1 to 3 are completed, 4 is current and 5 onwards are locked, which
  // is why cells 0, 3 and 4 are sampled below.
  eng::Store::instance().setInt("level_max", 4);
  eng::Store::instance().setInt("level_dang_choi", 4);
  eng::Store::instance().setInt("level_1", 3);
  eng::Store::instance().setInt("level_2", 2);
  eng::Store::instance().setInt("level_3", 1);
  DialogSelectLevel* d = DialogSelectLevel::create();
  d->show();
  seconds(0.5f);
  save("select_level_page0.png");

  // Just inside the panel's top edge at 1500, clear of the cells.
  eng::Color4B panel = at(d->convertToWorldSpace({500, 1490}));
  EXPECT_LT(panel.r + panel.g + panel.b, 30) << "the panel is near black";
  eng::Color4B done = at(centreOf(d->cells[0]));
  eng::Color4B current = at(centreOf(d->cells[3]));
  eng::Color4B locked = at(centreOf(d->cells[4]));
  EXPECT_GT(distance(done, panel), 60);
  EXPECT_GT(distance(current, locked), 30) << "current and locked cells look different";
  // A full and an empty star of level 2.
  const eng::Node* box = d->cells[1]->getChildByTag(DialogSelectLevel::kStarsTag);
  ASSERT_NE(box, nullptr);
  EXPECT_GT(distance(at(centreOf(box->getChildren()[0])), at(centreOf(box->getChildren()[2]))), 30);
}

TEST_F(DialogPictures, LevelComplete) {
  DialogWinGame* d = DialogWinGame::create(12, 2, 15000, false);
  d->showMoves(4, 4);  // two stars in par: the middle word
  d->show();
  seconds(1.6f);  // the rating word has settled
  save("level_complete.png");

  EXPECT_GT(distance(at(centreOf(d->starSprites[0])), at(centreOf(d->starSprites[2]))), 30)
      << "a full and an empty star";
  eng::Color4B word = at(centreOf(d->ratingWord));
  // A negative x lies left of the word's own box, so this reads the bare panel next to it.
  eng::Color4B beside = at(d->ratingWord->convertToWorldSpace({-40, 80}));
  EXPECT_GT(distance(word, beside), 30) << "the rating word shows on the panel";
}

// The smaller dialogs, each alone over the dimmed background: the panel
// covers the dialog's middle and its edge, and the dim shows around it.
TEST_F(DialogPictures, PromptsAndNotices) {
  // Must outlive the cases: the last maker captures it by reference and runs only in the loop.
  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += (i > 1 ? "\n" : "") + std::string("Line ") + std::to_string(i) + " of the message";
  struct Case {
    const char* file;
    std::function<BaseDialog*()> make;
  } cases[] = {
      {"policy.png", [] { return DialogPolicy::create(nullptr); }},
      {"show_video.png", [] { return DialogShowVideo::create(); }},
      {"download_failed_mode0.png",
       [] { return DialogDownloadFaile::create("Get data error! Please check your connection.", 0); }},
      {"download_failed_mode1.png",
       [] {
         return DialogDownloadFaile::create(
             "Data is being updated, please wait for the system to update new data.", 1);
       }},
      {"prompt_short.png",
       [] { return CommonDialog2::create("Rate us", Res::getString(4), "Yes", nullptr, "No", nullptr); }},
      {"prompt_twelve_lines.png",
       [&] { return CommonDialog2::create("New version", twelve, "Yes", nullptr, "No", nullptr); }},
  };
  // Alpha 0 means no reference colour yet. The first dialog's outside pixel becomes the reference,
  // and later dialogs must show the same dim.
  eng::Color4B dim = eng::Color4B{0, 0, 0, 0};
  for (const Case& c : cases) {
    BaseDialog* d = c.make();
    ASSERT_NE(d, nullptr) << c.file;
    d->setPosition(540, 960);
    d->show();
    seconds(0.5f);
    save(c.file);
    eng::Color4B outside = at({20, 20});
    if (dim.a == 0) dim = outside;
    EXPECT_EQ(outside, dim) << c.file;
    eng::Size size = d->getContentSize();
    // The second point is 30 units in from the right edge, x 810 for a panel 840 wide, and catches
    // a panel picture narrower than the dialog's size.
    for (eng::Vec2 local : {eng::Vec2(size.width / 2, size.height / 2), eng::Vec2(size.width - 30, size.height / 2)})
      EXPECT_GT(distance(at(d->convertToWorldSpace(local)), dim), 40) << c.file << " at " << local.x << ", " << local.y;
    // Closed before the next case, or two dialogs would be in the picture.
    d->dismiss();
    frames(1);
  }
}

}  // namespace
