// The board editor through its touches and buttons: drops, swipes, deletion,
// the size toggle, hint recording, saving and the way to test play.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/editor_files.h"
#include "editor/editor_rules.h"
#include "editor/level_file.h"
#include "editor/setup_box_model.h"
#include "editor/setup_map_screen.h"
#include "editor/test_play_screen.h"
#include "eng/app/surface.h"
#include "eng/render/label.h"
#include "eng/render/texture_cache.h"
#include "res/res.h"
#include "play/stone_box_model.h"
#include "editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using editor_test::EditorApp;

// Slots of the palette used here, by the code they place.
constexpr int kSlotStraight = 10;       // 12, movable left-right straight
constexpr int kSlotFixedStraight = 11;  // 13
constexpr int kSlotVertical = 12;       // 14
constexpr int kSlotStartRight = 30;     // 68
constexpr int kSlotFinishLeft = 32;     // 72
constexpr int kSlotFinishTop = 33;      // 74

const eng::Vec2 kBack{140, 40}, kDelete{340, 40}, kSize{540, 40}, kSave{740, 40}, kPlay{940, 40};

class BoardEditor : public EditorApp {
 protected:
  void open(int n = 1) {
    fs::create_directories(editor::packDir("1", "1"));
    path = editor::levelPath("1", "1", n);
    screen = SetupMapScreen::create(path, n);
    app->switchScreen(screen);
    frames(1);
  }
  eng::Vec2 centre(int cell) const {
    const core::PointF p = editor::editorCellCentre(screen->boardSize, cell / screen->boardSize, cell % screen->boardSize);
    return {p.x, p.y};
  }
  eng::Vec2 home(int slot) const {
    const core::PointF p = editor::paletteHome(slot, 0.5f);
    return {p.x, p.y};
  }
  // Drags a palette box so that it is released at `at` (it floats 300 above the finger).
  void dropAt(int slot, eng::Vec2 at) { drag(home(slot), {at.x, at.y - 300}); }
  void drop(int slot, int cell) { dropAt(slot, centre(cell)); }
  void swipe(int cell, eng::Vec2 by) {
    drag(centre(cell), centre(cell) + by);
    wait(0.3f);
  }
  // Writes level n of pack 1 as the editor would have saved it.
  void writeLevel(int n, int size, const std::vector<int>& codes, const std::string& hint = "0;0;0") {
    fs::create_directories(editor::packDir("1", "1"));
    std::ofstream(editor::levelPath("1", "1", n)) << editor::levelFileText(n, size, codes, hint);
  }
  // The solver check runs on a worker in real time: frames go on until the
  // screen has heard its answer.
  void waitForCheck() {
    for (int i = 0; i < 30000 && screen->solveCheck.busy(); ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(screen->solveCheck.busy()) << "the check never answered";
  }
  bool solvingShown() const { return screen->solvingMark && screen->solvingMark->isVisible(); }
  std::string caption(eng::Label* label) const { return label ? label->getString() : "(none)"; }
  std::string fileText() const {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  SetupMapScreen* screen = nullptr;
  std::string path;
};

TEST_F(BoardEditor, AMissingFileOpensAnEmptyFourByFourWithThePalette) {
  open();
  EXPECT_EQ(screen->boardSize, 4);
  EXPECT_EQ(screen->state.board().codes, std::vector<int>(16, 0));
  EXPECT_EQ(screen->paletteBoxes.size(), 36u);
  EXPECT_FALSE(screen->hintSaved);
  EXPECT_EQ(caption(screen->sizeCaption), "5 x 5");
  EXPECT_EQ(caption(screen->saveCaption), "Save Hint");
}

// The browser fetches the tile sheet's container after the first frame: an
// editor opened before it came draws its palette blank, and once the file
// is there and the image index is read again (what the page calls when a
// later file arrived) the open screen draws its tiles without reopening.
TEST_F(BoardEditor, TilesThatArriveAfterTheEditorOpenedAreDrawnThen) {
  if (!fs::is_directory(PEBBLEWAY_BINARY_DIR "/assets/datar")) GTEST_SKIP() << "the build has not packed its assets";
  const std::string assets = root + "/assets";
  const std::string sheet = "datar/dat1534e.dat";
  fs::copy(PEBBLEWAY_BINARY_DIR "/assets", assets, fs::copy_options::recursive);
  const fs::path held = root + "/held.dat";
  fs::rename(fs::path(assets) / sheet, held);
  eng::Files::instance().setAssetRoots({assets, PEBBLEWAY_SOURCE_DIR "/assets"});
  eng::TextureCache::instance().removeTextureForKey(Res::getImg(assetIndex(Img::ToolTiles)));
  Res::getInstance()->loadZipFromBinary();

  writeLevel(1, 4, {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  open();
  frames(2);
  ASSERT_EQ(screen->paletteBoxes.size(), 36u);
  for (SetupBoxModel* box : screen->paletteBoxes) ASSERT_EQ(box->getTexture(), nullptr) << box->getName();
  drop(kSlotVertical, 5);  // retyped while the sheet is away
  ASSERT_EQ(screen->state.board().codes[5], 14);
  ASSERT_EQ(screen->view.tileAt(5)->getTexture(), nullptr);

  fs::rename(held, fs::path(assets) / sheet);
  Res::getInstance()->loadZipFromBinary();
  frames(1);
  eng::Texture* tiles = eng::TextureCache::instance().getTextureForKey(Res::getImg(assetIndex(Img::ToolTiles)));
  ASSERT_NE(tiles, nullptr) << "the sheet was not read once it arrived";
  for (SetupBoxModel* box : screen->paletteBoxes) {
    EXPECT_EQ(box->getTexture(), tiles) << box->getName();
    const eng::Rect want = SetupBoxModel::getRectImg(box->paletteIndex);
    EXPECT_EQ(box->getTextureRect().origin.x, want.origin.x) << box->getName();
    EXPECT_EQ(box->getTextureRect().origin.y, want.origin.y) << box->getName();
  }
  EXPECT_EQ(screen->view.tileAt(5)->getTexture(), tiles);
  EXPECT_NE(screen->view.tileAt(0)->getTexture(), nullptr);
}

// On a window of another aspect the board editor's scene (the game's
// background) runs on over the margins, as the other screens' backdrops
// do: no edge of a wide or a tall window shows the bare clear colour.
TEST_F(BoardEditor, TheScenesArtFillsTheMarginsOfAWideOrTallWindow) {
  if (!fs::is_directory(PEBBLEWAY_BINARY_DIR "/assets/datar")) GTEST_SKIP() << "the build has not packed its assets";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  for (const eng::Size frame : {eng::Size(1000, 700), eng::Size(1080, 2400)}) {
    eng::View::instance().setFrameSize(frame);
    std::unique_ptr<eng::Surface> surface = eng::Surface::createHeadless(frame);
    ASSERT_TRUE(surface);
    open();
    wait(0.5f);  // the screen's entrance
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    for (const auto [x, y] : {std::pair{1, h / 2}, {w - 2, h / 2}, {w / 2, 1}, {w / 2, h - 2}, {1, 1}, {w - 2, h - 2}}) {
      const eng::Color4B c = surface->pixelAt(x, y);
      EXPECT_GT(c.r + c.g + c.b, 30) << frame.width << "x" << frame.height << " at " << x << "," << y;
    }
    const std::string shot = root + "/board-editor-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    EXPECT_TRUE(eng::Director::instance().saveScreenshot(shot)) << shot;
    surface.reset();
  }
  eng::View::instance().setFrameSize(eng::Size(1080, 1920));
  SDL_Quit();
}

TEST_F(BoardEditor, APaletteBoxLandsOnTheLowerCellWhenTwoAreWithinReach) {
  open();
  // Between cells 0 and 1, within 150 of both centres.
  dropAt(kSlotStraight, {294, 1700});
  EXPECT_EQ(screen->state.board().codes[0], 12);
  EXPECT_EQ(screen->state.board().codes[1], 0);
  EXPECT_TRUE(screen->view.tileAt(0)->isVisible());
  // The box is back home at palette size at once.
  EXPECT_EQ(screen->paletteBoxes[kSlotStraight]->getPosition(), home(kSlotStraight));
  EXPECT_FLOAT_EQ(screen->paletteBoxes[kSlotStraight]->getScaleX(), 0.5f);
  // Released far from every cell it glides home and places nothing.
  dropAt(kSlotStraight, {540, 600});
  EXPECT_EQ(screen->state.board().codes, (std::vector<int>{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  wait(0.4f);
  EXPECT_EQ(screen->paletteBoxes[kSlotStraight]->getPosition(), home(kSlotStraight));
}

TEST_F(BoardEditor, ACancelledDragPlacesNothingAndPutsTheBoxBack) {
  open();
  down(home(kSlotStraight));
  move({172, 1458});
  input(eng::InputEvent::Kind::TouchCancel, {172, 1458});
  EXPECT_EQ(screen->state.board().codes[0], 0);
  EXPECT_EQ(screen->paletteBoxes[kSlotStraight]->getPosition(), home(kSlotStraight));
  EXPECT_FLOAT_EQ(screen->paletteBoxes[kSlotStraight]->getScaleX(), 0.5f);
}

TEST_F(BoardEditor, DroppingOnAnOccupiedCellRetypesItAndAFixedBoxRefusesSwipes) {
  open();
  drop(kSlotStraight, 5);
  drop(kSlotFixedStraight, 5);
  EXPECT_EQ(screen->state.board().codes[5], 13);
  EXPECT_TRUE(screen->state.tileAt(5).fixed());
  EXPECT_EQ(screen->state.tileAt(5).type(), 6);
  // The picture shows the fixed box, although the type did not change.
  EXPECT_EQ(screen->view.tileAt(5)->getTextureRect(), StoneBoxModel::getRectImg(6, 1));
  swipe(5, {100, 0});
  EXPECT_EQ(screen->state.board().codes[5], 13);
  EXPECT_EQ(screen->state.board().codes[6], 0);
  // A movable box moves one cell per swipe, into an empty cell only.
  drop(kSlotVertical, 9);
  swipe(9, {100, 0});
  EXPECT_EQ(screen->state.board().codes[9], 0);
  EXPECT_EQ(screen->state.board().codes[10], 14);
  EXPECT_EQ(screen->view.tileAt(10)->getPosition(), centre(10));
  swipe(10, {0, 100});  // up into cell 6
  EXPECT_EQ(screen->state.board().codes[6], 14);
  swipe(6, {-100, 0});  // left into the fixed box: refused
  EXPECT_EQ(screen->state.board().codes[6], 14);
  EXPECT_EQ(screen->state.board().codes[5], 13);
  // A swipe of 20 or less in both axes has no direction.
  swipe(6, {20, 20});
  EXPECT_EQ(screen->state.board().codes[6], 14);
}

TEST_F(BoardEditor, ASecondFingerIsIgnoredWhileABoxIsHeld) {
  open();
  auto touch = [](eng::InputEvent::Kind kind, int id, eng::Vec2 p) {
    eng::Director::instance().queueInput({kind, id, p});
  };
  using K = eng::InputEvent::Kind;
  // The first finger lifts a palette box; a second one swipes on the board.
  touch(K::TouchDown, 1, home(kSlotStraight));
  frames(1);
  const eng::Vec2 target{centre(0).x, centre(0).y - 300};
  for (int i = 1; i <= 10; ++i) {
    touch(K::TouchMove, 1, home(kSlotStraight) + (target - home(kSlotStraight)) * (i / 20.0f));
    frames(1);
  }
  touch(K::TouchDown, 2, centre(5));
  frames(1);
  touch(K::TouchMove, 2, centre(5) + eng::Vec2{100, 0});
  touch(K::TouchUp, 2, centre(5) + eng::Vec2{100, 0});
  frames(1);
  // The first finger still carries its box and drops it where it meant.
  for (int i = 11; i <= 20; ++i) {
    touch(K::TouchMove, 1, home(kSlotStraight) + (target - home(kSlotStraight)) * (i / 20.0f));
    frames(1);
  }
  touch(K::TouchUp, 1, target);
  frames(1);
  EXPECT_EQ(screen->state.board().codes, (std::vector<int>{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BoardEditor, DeleteActsOnCellZeroFirstAndOnlyOncePerTouch) {
  open();
  drop(kSlotStraight, 0);
  drop(kSlotStraight, 1);
  tap(kDelete);
  EXPECT_EQ(screen->state.board().codes[0], 0);
  EXPECT_FALSE(screen->view.tileAt(0)->isVisible());
  EXPECT_EQ(screen->touchedCellIndex, -1);
  tap(kDelete);
  EXPECT_EQ(screen->state.board().codes[1], 12);
  // Touch cell 1, then delete it.
  tap(centre(1));
  EXPECT_EQ(screen->touchedCellIndex, 1);
  tap(kDelete);
  EXPECT_EQ(screen->state.board().codes[1], 0);
  // Swiping the emptied cell does not bring its old picture back.
  swipe(1, {0, -100});
  EXPECT_FALSE(screen->view.tileAt(5)->isVisible());
}

TEST_F(BoardEditor, SizeToggleCaptionsAndEmptyBoards) {
  open();
  drop(kSlotStraight, 0);
  tap(kSize);
  EXPECT_EQ(screen->boardSize, 5);
  EXPECT_EQ(caption(screen->sizeCaption), "4 x 4");
  EXPECT_EQ(screen->state.board().codes, std::vector<int>(25, 0));
  EXPECT_EQ(screen->state.cellCount(), 25);
  EXPECT_EQ(screen->view.cellPosition(24), centre(24));
  tap(kSize);
  EXPECT_EQ(screen->boardSize, 4);
  EXPECT_EQ(caption(screen->sizeCaption), "5 x 5");
  EXPECT_EQ(screen->state.board().codes, std::vector<int>(16, 0));
  EXPECT_EQ(screen->paletteBoxes.size(), 36u);
}

TEST_F(BoardEditor, ALoadedFiveByFiveShowsItsCaptionAndOnePressEmptiesToFourByFour) {
  fs::create_directories(editor::packDir("1", "1"));
  std::string cells = "68,12,72";
  for (int i = 3; i < 25; ++i) cells += ",0";
  std::ofstream(editor::levelPath("1", "1", 3)) << "{\"id\":3,\"data\":\";5;" << cells << ";0,1,2;2,5,0;68,12,72\"}";
  open(3);
  EXPECT_EQ(screen->boardSize, 5);
  EXPECT_TRUE(screen->hintSaved);
  EXPECT_EQ(screen->state.board().codes[1], 12);
  EXPECT_EQ(caption(screen->sizeCaption), "5 x 5");
  tap(kSize);
  EXPECT_EQ(screen->boardSize, 4);
  EXPECT_EQ(screen->state.board().codes, std::vector<int>(16, 0));
  EXPECT_FALSE(screen->hintSaved);
}

TEST_F(BoardEditor, AMalformedFileLeavesTheBoardWithoutCells) {
  fs::create_directories(editor::packDir("1", "1"));
  for (const char* text : {"garbage", ";4;1,2,3;0;0;0", ";9;0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;0;0;0"}) {
    std::ofstream(editor::levelPath("1", "1", 1)) << text;
    logLines.clear();
    open(1);
    EXPECT_TRUE(screen->view.empty()) << text;
    EXPECT_TRUE(logged("=-=-=-=-=-=-=- read data fail =-==-=-=-=-=-=-=-=")) << text;
    dropAt(kSlotStraight, {172, 1758});  // nothing to land on
    EXPECT_TRUE(screen->state.board().codes.empty());
    app->finishCurrentScreen();
    frames(1);
  }
}

TEST_F(BoardEditor, TheShortestRecordableRouteHasOneBoxBetweenStartAndFinish) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotFinishLeft, 2);
  tap(kSave);
  EXPECT_EQ(screen->hintText, "0,1,2;2,5,0;68,12,72");
  EXPECT_EQ(screen->routeCells, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(screen->hintPending);
  EXPECT_EQ(caption(screen->saveCaption), "Save Data");
  EXPECT_TRUE(toastShown("Lưu hướng dẫn thành công!!!"));
}

TEST_F(BoardEditor, AStartPointingStraightAtTheFinishIsNoRoute) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotFinishLeft, 1);
  tap(kSave);
  EXPECT_TRUE(screen->hintPending);
  EXPECT_TRUE(screen->hintText.empty());
  EXPECT_EQ(caption(screen->saveCaption), "Save Hint");
  EXPECT_TRUE(toastShown("Lưu hướng dẫn thất bại!!!"));
  // Nothing saved, nothing to play.
  tap(kPlay);
  frames(1);
  EXPECT_EQ(current<SetupMapScreen>(), screen);
  EXPECT_TRUE(toastShown("Hướng dẫn chưa được lưu, ko thể chơi thử!!!"));
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(BoardEditor, ARouteIntoTheFinishFromASideItDoesNotOpenStillCounts) {
  open();
  drop(kSlotStartRight, 4);
  drop(kSlotStraight, 5);
  drop(kSlotFinishTop, 6);
  tap(kSave);
  EXPECT_EQ(screen->hintText, "4,5,6;2,5,1;68,12,74");
}

TEST_F(BoardEditor, ADeletedFinishIsNotAnEndOfTheRoute) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotFinishLeft, 2);
  tap(kSave);
  ASSERT_FALSE(screen->hintPending);
  tap(kSave);  // Save Data
  // Remove the finish and record again: the old finish cell is now empty.
  tap(centre(2));
  tap(kDelete);
  tap(kSave);
  EXPECT_TRUE(screen->hintPending);
  EXPECT_TRUE(toastShown("Lưu hướng dẫn thất bại!!!"));
}

TEST_F(BoardEditor, SaveDataWritesTheScrambledLayoutWithTheSolvedRouteCodes) {
  open(2);
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotStraight, 2);
  drop(kSlotFinishLeft, 3);
  tap(kSave);
  swipe(1, {0, -100});
  swipe(2, {0, -100});
  logLines.clear();
  tap(kSave);
  const std::string expected =
      "{\"id\":2,\"data\":\";4;68,0,0,72,0,12,12,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72\"}";
  EXPECT_EQ(fileText(), expected);
  EXPECT_EQ(eng::Store::instance().getString("LEVEL_INSTANCE_PLAY"), expected);
  EXPECT_TRUE(screen->lastSaveWritten);
  EXPECT_TRUE(logged("save data success, path: " + path));
  EXPECT_TRUE(toastShown("Lưu dữ liệu thành công"));
  waitForCheck();
  EXPECT_TRUE(toastShown("Minimal moves: 2"));
  EXPECT_TRUE(screen->hintPending);
  EXPECT_TRUE(screen->hintSaved);
  EXPECT_EQ(caption(screen->saveCaption), "Save Hint");
  // A second save overwrites the file with the board as it is now.
  tap(kSave);  // Save Hint fails on the scrambled board: the file stays.
  EXPECT_EQ(fileText(), expected);
}

TEST_F(BoardEditor, AFailedWriteIsReportedAndTheStoreCopyIsStillMade) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotFinishLeft, 2);
  tap(kSave);
  fs::remove_all(editor::packDir("1", "1"));
  logLines.clear();
  tap(kSave);
  EXPECT_FALSE(screen->lastSaveWritten);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(toastShown("Lưu dữ liệu thành công"));
  EXPECT_TRUE(toastShown("Lưu dữ liệu thất bại!!!"));
  EXPECT_TRUE(logged("save data fail, path: " + path));
  for (const std::string& line : logLines) EXPECT_EQ(line.find("save data success"), std::string::npos) << line;
  EXPECT_NE(eng::Store::instance().getString("LEVEL_INSTANCE_PLAY").find(";4;68,12,72,"), std::string::npos);
  // Already solved as saved: the solver says so.
  waitForCheck();
  EXPECT_TRUE(toastShown("Minimal moves: 0"));
}

TEST_F(BoardEditor, AnUnsolvableSaveSaysSo) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotFinishLeft, 2);
  tap(kSave);
  tap(centre(1));
  tap(kDelete);  // the only straight is gone
  tap(kSave);
  waitForCheck();
  EXPECT_TRUE(toastShown("No solution"));
}

TEST_F(BoardEditor, PlayGameOpensTestPlayAndBackRebuildsTheBoardFromTheFile) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotFinishLeft, 2);
  tap(kSave);
  tap(kSave);
  tap(kPlay);
  frames(1);
  ASSERT_NE(current<TestPlayScreen>(), nullptr);
  EXPECT_TRUE(screen->view.empty());  // the editor's layer is gone while covered
  tap({180, 60});
  frames(2);
  ASSERT_EQ(current<SetupMapScreen>(), screen);
  EXPECT_EQ(screen->state.board().codes[1], 12);
  EXPECT_TRUE(screen->hintSaved);
  EXPECT_EQ(caption(screen->saveCaption), "Save Hint");
  // The back key does nothing on the board editor.
  eng::InputEvent key{eng::InputEvent::Kind::KeyUp};
  key.key = eng::KeyCode::Back;
  eng::Director::instance().queueInput(key);
  frames(1);
  EXPECT_EQ(current<SetupMapScreen>(), screen);
  tap(kBack);
  frames(30);
  EXPECT_NE(current<SetupMapScreen>(), screen);
}

TEST_F(BoardEditor, ALayoutPlayedBeforeItIsSavedIsStillThereOnTheWayBack) {
  open();
  drop(kSlotStartRight, 0);
  drop(kSlotStraight, 1);
  drop(kSlotFinishLeft, 2);
  tap(kSave);
  tap(kSave);
  const std::string saved = fileText();
  drop(kSlotVertical, 5);  // not saved
  ASSERT_EQ(screen->state.board().codes[5], 14);
  tap(kPlay);
  frames(1);
  ASSERT_NE(current<TestPlayScreen>(), nullptr);
  tap({180, 60});
  frames(2);
  ASSERT_EQ(current<SetupMapScreen>(), screen);
  EXPECT_EQ(screen->state.board().codes[5], 14);
  EXPECT_EQ(screen->state.board().codes[1], 12);
  EXPECT_TRUE(screen->view.tileAt(5)->isVisible());
  EXPECT_EQ(screen->paletteBoxes.size(), 36u);
  EXPECT_EQ(fileText(), saved);  // playing is not saving
  // Leaving and opening the level again reads the file as saved.
  tap(kBack);
  frames(30);
  open();
  EXPECT_EQ(screen->state.board().codes[5], 0);
}

// A swipe moves the box it starts on, from anywhere on that box: four
// points just inside its edges, for every cell of both board sizes. The
// bottom row reaches below the palette zone's top (980), and the board
// claims those touches too.
TEST_F(BoardEditor, ASwipeMovesTheBoxUnderTheFingerFromNearEveryEdge) {
  constexpr int kStraight = 12;
  for (int n : {4, 5}) {
    const float inset = 122.5f * editor::editorBoardScale(n) - 4;
    const eng::Vec2 edges[] = {{-inset, 0}, {inset, 0}, {0, -inset}, {0, inset}};
    for (int cell = 0; cell < n * n; ++cell) {
      for (const eng::Vec2& edge : edges) {
        std::vector<int> codes(n * n, 0);
        codes[cell] = kStraight;
        writeLevel(1, n, codes);
        open(1);
        // Down where a neighbour is on the board (and empty).
        const bool up = cell / n == n - 1;
        const int target = up ? cell - n : cell + n;
        const eng::Vec2 from = centre(cell) + edge;
        drag(from, from + eng::Vec2(0, up ? 100.0f : -100.0f));
        wait(0.3f);
        EXPECT_EQ(screen->state.board().codes[target], kStraight)
            << n << " x " << n << " cell " << cell << " from " << edge.x << "," << edge.y;
        EXPECT_EQ(screen->state.board().codes[cell], 0) << n << " x " << n << " cell " << cell;
        app->finishCurrentScreen();
        frames(1);
      }
    }
  }
}

TEST_F(BoardEditor, APlainTapOnAPaletteBoxDropsNothing) {
  open();
  for (int slot = 0; slot < editor::kPaletteSlots; ++slot) {
    tap(home(slot));
    EXPECT_EQ(screen->state.board().codes, std::vector<int>(16, 0)) << "slot " << slot;
    EXPECT_EQ(screen->paletteBoxes[slot]->getPosition(), home(slot)) << "slot " << slot;
    EXPECT_FLOAT_EQ(screen->paletteBoxes[slot]->getScaleX(), 0.5f) << "slot " << slot;
    // A small wobble of the finger is still a tap.
    down(home(slot));
    move(home(slot) + eng::Vec2(12, -15));
    up(home(slot) + eng::Vec2(12, -15));
    EXPECT_EQ(screen->state.board().codes, std::vector<int>(16, 0)) << "slot " << slot;
  }
  // A drag still places.
  drop(kSlotStraight, 13);
  EXPECT_EQ(screen->state.board().codes[13], 12);
}

TEST_F(BoardEditor, PlayGamePlaysTheOpenLevelAsLaidOutNow) {
  // Level 1 and level 2 differ; the store has never held a level.
  writeLevel(1, 4, {68, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0,1,2;2,5,0;68,12,72");
  writeLevel(2, 4, {68, 0, 0, 72, 0, 12, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0,1,2,3;2,5,5,0;68,12,12,72");
  open(2);
  swipe(6, {0, 100});  // up into cell 2: not saved
  const std::vector<int> laidOut = screen->state.board().codes;
  ASSERT_EQ(laidOut[2], 12);
  logLines.clear();
  tap(kPlay);
  frames(1);
  TestPlayScreen* play = current<TestPlayScreen>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->state.board().codes, laidOut);
  EXPECT_FALSE(logged("=-=-=-=-=-=-=- read data fail =-==-=-=-=-=-=-=-="));
  // The hint read from the level's file comes along.
  tap({900, 60});
  EXPECT_EQ(play->hintSprites.size(), 4u);
  // Solving it there takes the one remaining move.
  drag(play->board->convertToWorldSpace(play->cellCentre(5)),
       play->board->convertToWorldSpace(play->cellCentre(5)) + eng::Vec2(0, 100));
  EXPECT_EQ(play->solvedCount, 1);
}

// Start, straight, finish along the top row; the other boxes of eleven
// kinds around two holes.
const std::vector<int> kDenseSolved = {68, 12, 72, 16, 18, 20, 22, 24, 26, 60, 2,  12, 0,
                                       0,  14, 16, 18, 20, 22, 24, 26, 62, 2,  14, 16};
constexpr int kSlotFixedBlock = 1;  // 3: nothing passes it, nothing moves it

class BoardEditorCheck : public BoardEditor {
 protected:
  // Records the dense board's hint, then walls the start in: the search
  // that follows the save runs to its cap, long past a few frames.
  void saveWalledIn() {
    writeLevel(1, 5, kDenseSolved);
    open(1);
    tap(kSave);
    ASSERT_FALSE(screen->hintPending);
    drop(kSlotFixedBlock, 1);
    ASSERT_EQ(screen->state.board().codes[1], 3);
    tap(kSave);
    ASSERT_TRUE(screen->solveCheck.busy()) << "the check ended within a frame";
  }
};

TEST_F(BoardEditorCheck, SaveDataShowsSolvingWhileTheCheckRunsAndItsAnswerAfter) {
  saveWalledIn();
  EXPECT_TRUE(solvingShown());
  EXPECT_FALSE(toastShown("Too hard to decide"));
  // The editor still takes touches meanwhile.
  swipe(11, {100, 0});
  EXPECT_EQ(screen->state.board().codes[12], 12);
  waitForCheck();
  EXPECT_FALSE(solvingShown());
  EXPECT_TRUE(toastShown("Too hard to decide"));
}

TEST_F(BoardEditorCheck, ALaterSaveCancelsTheRunningCheck) {
  saveWalledIn();
  drop(kSlotStraight, 1);  // the route is whole again
  tap(kSave);
  tap(kSave);
  waitForCheck();
  EXPECT_TRUE(toastShown("Minimal moves: 0"));
  EXPECT_FALSE(toastShown("Too hard to decide"));
}

TEST_F(BoardEditorCheck, LeavingTheScreenCancelsTheCheck) {
  struct Case {
    const char* name;
    eng::Vec2 button;
  } cases[] = {{"Back", kBack}, {"Play Game", kPlay}};
  for (const Case& c : cases) {
    Toast::resetForTests();
    saveWalledIn();
    SetupMapScreen* left = screen;
    left->retain();  // Back lets go of the screen: keep it to look at
    tap(c.button);
    frames(2);
    EXPECT_FALSE(left->solveCheck.busy()) << c.name;
    for (int i = 0; i < 60; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(toastShown("Too hard to decide")) << c.name;
    left->release();
    while (current<SetupMapScreen>() || current<TestPlayScreen>()) {
      app->finishCurrentScreen();
      frames(30);
    }
  }
}

}  // namespace
