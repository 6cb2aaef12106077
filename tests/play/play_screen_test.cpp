// The play screen in-process: gestures, the locked board, the ball's run with
// its stars and spiral, the characters' closing scene and the hints.
#include <cmath>
#include <limits>

#include "app/menu_item_label_ex.h"
#include "app/base_screen.h"
#include "dialogs/dialog_policy.h"
#include "dialogs/play_screen_calls.h"
#include "dialogs/dialog_show_video.h"
#include "dialogs/dialog_win_game.h"
#include "eng/anim/skeleton_animation.h"
#include "eng/base/log.h"
#include "eng/event/touch.h"
#include "eng/scene/layer.h"
#include "play/move_sprite.h"
#include "play_fixture.h"
#include "res/layouts.h"
#include "res/util.h"
#include "solver/solver.h"

namespace {

using namespace play_test;

// 421: a straight at cell 6 solves the top row once it slides up to cell 2;
// cell 8 is a movable turnable straight, cell 10 a fixed one, 4 and 11 fixed
// blocks; the free run of cell 6 is 5 on the left and 7 on the right.
const char* kDragBoard = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";
// 422: a solved board (a tap runs the check) whose three middle codes each
// take a star: start 0, straight 1, corner 2, straight 6, corner 10, finish 9.
const char* kStarBoard = ";4;68,12,18,0,0,0,14,0,0,76,16,0,3,0,0,2;0,1,2,6,10,9;2,5,9,4,6,2;68,12,18,14";
// 423: the same board with one star only (on the straight of cell 1).
const char* kOneStarBoard = ";4;68,12,18,0,0,0,14,0,0,76,16,0,3,0,0,2;0,1,2,6,10,9;2,5,9,4,6,2;68,12,12,12";
// 424: a solved 5 x 5 top row.
const char* kWideBoard =
    ";5;68,12,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3,4;2,5,5,5,0;68,12,12,12,72";
// 425: the board of 421 with a hint route of 33 entries, one more than a
// 4 x 4 board can carry.
const std::string kLongHintBoard =
    ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0,1,2,3,0"
    ";2,5,5,0;68,12,12,72";

class PlayBoardTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override {
    return {kDragBoard, kStarBoard, kOneStarBoard, kWideBoard, kLongHintBoard};
  }
  void build(int level) {
    screen->readData(level);
    ASSERT_EQ(screen->board().state().cellCount(), screen->board().size() * screen->board().size()) << level;
    sound.calls.clear();
  }
  int swaps() const { return sound.count("play swap_box.mp3"); }
  // Frames until the spiral has ended (bounded).
  void untilSpiralEnds() {
    bool started = false;
    for (int i = 0; i < 60 * 10; ++i) {
      frames(1);
      if (screen->ballRun().inFinish()) started = true;
      if (started && !screen->ballRun().inFinish()) return;
    }
    FAIL() << "the spiral never ended";
  }
};

TEST_F(PlayBoardTest, TheFirstLevelIsBuiltFromTheStoredProgress) {
  EXPECT_EQ(screen->level(), 1);
  EXPECT_EQ(screen->board().size(), 4);
  EXPECT_FALSE(screen->controlsLocked());
  ASSERT_NE(screen->levelLabel(), nullptr);
  EXPECT_EQ(screen->levelLabel()->getString(), "LEVEL 1");
  EXPECT_EQ(eng::Store::instance().getBool("key_sound_bg_x_", true), false);
}

// "LEVEL 421" once ran over the plaque's rivets and "LEVEL 1001" past its end.
TEST_F(PlayBoardTest, ThePlaqueHoldsEveryLevelNumberBetweenItsRivets) {
  ASSERT_NE(screen->levelLabel(), nullptr);
  eng::Node* plate = screen->levelLabel()->getParent();
  ASSERT_NE(plate, nullptr);
  for (int level : {1, 42, 421, 1001, 9999}) {
    screen->showLevelNumber(level);
    const eng::Label* label = screen->levelLabel();
    EXPECT_EQ(label->getString(), "LEVEL " + std::to_string(level));
    const float drawn = label->getContentSize().width * label->getScaleX();
    EXPECT_GT(drawn, 0) << level;
    EXPECT_LE(drawn, layouts::kLevelPlaqueTextRoom + 0.01f) << level;
    EXPECT_FLOAT_EQ(label->getScaleX(), label->getScaleY()) << level;
    EXPECT_NEAR(label->getPosition().x, plate->getContentSize().width / 2, 0.5f) << level;
  }
}

TEST_F(PlayBoardTest, AMoveInsideTheDeadZoneIsATap) {
  build(421);
  const eng::Vec2 c6 = cellCentre(6);
  down(c6);
  move(c6 + eng::Vec2(19, 0));
  EXPECT_EQ(screen->board().drag().held().axis, -1);
  EXPECT_TRUE(screen->board().drag().held().tap);
  up(c6 + eng::Vec2(19, 0));
  EXPECT_EQ(tile(6)->getPosition(), c6);
  EXPECT_EQ(codes()[6], 12);
  EXPECT_EQ(swaps(), 0);
  // The same short move on the movable turnable straight turns it.
  const eng::Vec2 c8 = cellCentre(8);
  down(c8);
  move(c8 + eng::Vec2(0, 19));
  up(c8 + eng::Vec2(0, 19));
  EXPECT_EQ(tile(8)->getTextureRect(), picture(31));
  EXPECT_EQ(codes()[8], 62);
}

TEST_F(PlayBoardTest, TheDragAxisFollowsTheLargerOffsetAndATieIsVertical) {
  struct Case {
    eng::Vec2 offset;
    int axis;
  } cases[] = {{{15, 15}, 0}, {{-15, 15}, 0}, {{16, 12}, 1}, {{-12, 16}, 0}, {{-21, 0}, 1}, {{0, 21}, 0}};
  // (Moves go up or sideways: down, the tile of cell 6 is blocked at once and
  // its drag restarts, which is a case of its own below.)
  for (const Case& c : cases) {
    build(421);
    down(cellCentre(6));
    move(cellCentre(6) + c.offset);
    EXPECT_EQ(screen->board().drag().held().axis, c.axis) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(core::dragAxisFor({c.offset.x, c.offset.y}), c.axis);
    up(cellCentre(6) + c.offset);
  }
  EXPECT_EQ(core::dragAxisFor({14, 14}), -1);
  EXPECT_EQ(core::dragAxisFor({0, 19.9f}), -1);
  EXPECT_EQ(core::dragAxisFor({-20, 0}), 1);
  EXPECT_EQ(core::dragAxisFor({12, 16}), 0);
}

TEST_F(PlayBoardTest, ReleasedTilesLandInTheCellUnderTheirCentre) {
  struct Case {
    float dx;
    int cell;
  } cases[] = {{130, 7}, {100, 6}, {-100, 6}, {-130, 5}, {-360, 5}, {360, 7}};
  for (const Case& c : cases) {
    build(421);
    StoneBoxModel* t = tile(6);
    drag(cellCentre(6), cellCentre(6) + eng::Vec2(c.dx, 0));
    EXPECT_EQ(tile(c.cell), t) << c.dx;
    EXPECT_EQ(t->getPosition(), cellCentre(c.cell)) << c.dx;
    EXPECT_EQ(codes()[c.cell], 12) << c.dx;
    if (c.cell != 6) {
      EXPECT_EQ(codes()[6], 0) << c.dx;
      EXPECT_EQ(tile(6)->getTextureRect(), picture(0)) << "the empty tile took the old cell";
    }
    EXPECT_EQ(swaps(), c.cell == 6 ? 0 : 1) << c.dx;
  }
}

TEST_F(PlayBoardTest, ATileDraggedPastItsRunIsCommittedDuringTheDrag) {
  build(421);
  StoneBoxModel* t = tile(6);
  const eng::Vec2 start = cellCentre(6);
  down(start);
  for (int x = 10; x <= 300; x += 10) move(start + eng::Vec2(static_cast<float>(x), 0));
  // Still held, already in the last free cell; pushed on against the edge,
  // it leans out and back once.
  seconds(0.2f);
  EXPECT_EQ(tile(7), t);
  EXPECT_EQ(codes()[7], 12);
  EXPECT_EQ(swaps(), 1);
  EXPECT_EQ(sound.count("play refused_box.mp3"), 1);
  EXPECT_EQ(t->getPosition(), cellCentre(7));
  up(start + eng::Vec2(300, 0));
  EXPECT_EQ(tile(7), t);
  EXPECT_EQ(t->getPosition(), cellCentre(7));
  EXPECT_EQ(swaps(), 1);
}

TEST_F(PlayBoardTest, TheCommittedTileMayGoOnAlongTheOtherAxis) {
  build(421);
  StoneBoxModel* t = tile(6);
  const eng::Vec2 start = cellCentre(6);
  down(start);
  // Left past cell 5 (the end of its run), then down the column of cell 5.
  for (int x = 10; x <= 300; x += 10) move(start + eng::Vec2(-static_cast<float>(x), 0));
  EXPECT_EQ(tile(5), t);
  const eng::Vec2 turn = start + eng::Vec2(-300, 0);
  for (int y = 10; y <= 300; y += 10) move(turn + eng::Vec2(0, -static_cast<float>(y)));
  EXPECT_EQ(t->getPosition(), eng::Vec2(cellCentre(5).x, cellCentre(5).y - 300));
  up(turn + eng::Vec2(0, -300));
  EXPECT_EQ(tile(9), t) << "300 units down from cell 5 is past the middle of cell 9";
  EXPECT_EQ(codes()[9], 12);
  EXPECT_EQ(codes()[5], 0);
  EXPECT_EQ(swaps(), 2);
}

TEST_F(PlayBoardTest, OnlyMovableNonEmptyTilesAreClaimed) {
  build(421);
  const std::vector<int> before = codes();
  for (eng::Vec2 p : {cellCentre(0), cellCentre(3), cellCentre(2), cellCentre(10), cellCentre(11),
                      eng::Vec2(-10, 500), eng::Vec2(500, 990)}) {
    drag(p, p + eng::Vec2(130, 0));
    drag(p, p + eng::Vec2(0, 130));
  }
  EXPECT_EQ(codes(), before);
  EXPECT_EQ(tile(10)->getTextureRect(), picture(30, 1)) << "a fixed turnable straight cannot be turned";
  EXPECT_EQ(swaps(), 0);
}

TEST_F(PlayBoardTest, ATapTurnsOnlyAMovableTurnableStraight) {
  build(421);
  struct Case {
    int cell, typeAfter;
  } cases[] = {{8, 31}, {8, 30}, {6, 6}, {10, 30}};
  for (const Case& c : cases) {
    down(cellCentre(c.cell));
    up(cellCentre(c.cell));
    EXPECT_EQ(tile(c.cell)->getTextureRect(), picture(c.typeAfter, c.cell == 10 ? 1 : 0)) << c.cell;
  }
  EXPECT_EQ(codes()[8], 60);
}

TEST_F(PlayBoardTest, ASolvedBoardLocksTheControls) {
  build(421);
  drag(cellCentre(6), cellCentre(2));
  EXPECT_EQ(screen->route(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_TRUE(screen->controlsLocked());
  EXPECT_EQ(screen->touchListener, nullptr);
  EXPECT_GE(sound.count("play xep_dung_duong_di_1.mp3") + sound.count("play xep_dung_duong_di_2.mp3") +
                sound.count("play xep_dung_duong_di_3.mp3"),
            1);
  // No gesture reaches the board any more.
  down(cellCentre(8));
  up(cellCentre(8));
  EXPECT_EQ(tile(8)->getTextureRect(), picture(30));
  // Half a second later the other tiles break away and the ball sets off.
  seconds(0.4f);
  EXPECT_TRUE(tile(8)->isVisible());
  EXPECT_EQ(screen->ballRun().runner(), nullptr);
  seconds(0.15f);
  for (int cell : {4, 8, 10, 11, 15}) EXPECT_FALSE(tile(cell)->isVisible()) << cell;
  for (int cell : {0, 1, 2, 3}) EXPECT_TRUE(tile(cell)->isVisible()) << cell;
  EXPECT_NE(screen->ballRun().runner(), nullptr);
  EXPECT_EQ(sound.count("play ball_1.mp3"), 1);
}

TEST_F(PlayBoardTest, ThreeStarsFlyToTheirPlacesAndTheMiddleOneIsLarger) {
  build(422);
  const core::PlayState& state = screen->board().state();
  ASSERT_TRUE(state.tileAt(1).star && state.tileAt(2).star && state.tileAt(6).star);
  EXPECT_FALSE(state.tileAt(10).star || state.tileAt(9).star);
  ASSERT_TRUE(tile(1)->star() && tile(2)->star() && tile(6)->star());
  EXPECT_FALSE(tile(10)->star() || tile(9)->star());
  eng::Sprite* stars[3] = {tile(1)->star(), tile(2)->star(), tile(6)->star()};
  down(cellCentre(1));  // a tap runs the route check
  up(cellCentre(1));
  ASSERT_TRUE(screen->controlsLocked());
  EXPECT_EQ(screen->route(), (std::vector<int32_t>{0, 1, 2, 6, 10, 9}));
  seconds(3.6f);
  EXPECT_EQ(screen->ballRun().starCount(), 3);
  EXPECT_EQ(sound.count("play collect_star.wav"), 3);
  const eng::Vec2 targets[3] = {{540 - 118.4f, 1920 - 64}, {540, 1920 - 64}, {540 + 118.4f, 1920 - 65.6f}};
  const float scales[3] = {0.81f, 1.08f, 0.81f};
  for (int k = 0; k < 3; ++k) {
    eng::Vec2 at = stars[k]->getParent()->convertToWorldSpace(stars[k]->getPosition());
    EXPECT_NEAR(at.x, targets[k].x, 0.5) << k;
    EXPECT_NEAR(at.y, targets[k].y, 0.5) << k;
    EXPECT_NEAR(stars[k]->getScaleX(), scales[k], 1e-4) << k;
    EXPECT_EQ(stars[k]->getParent(), screen->board().node());
    EXPECT_EQ(stars[k]->getLocalZOrder(), 9);
  }
  EXPECT_EQ(tile(1)->star(), nullptr) << "the tile shows no star once its star flew";
  EXPECT_FALSE(resting(stars[0]));
  EXPECT_EQ(eng::Store::instance().getInt("level_422", 0), 3);
  // Resting stars never come back to life on a collected tile.
  seconds(5);
  for (eng::Sprite* star : stars) EXPECT_FALSE(resting(star));
}

TEST_F(PlayBoardTest, TheBestStarCountIsNeverLowered) {
  struct Case {
    int stored, expected;
  } cases[] = {{3, 3}, {0, 1}};
  for (const Case& c : cases) {
    eng::Store::instance().setInt("level_423", c.stored);
    build(423);
    down(cellCentre(1));
    up(cellCentre(1));
    seconds(3.6f);
    EXPECT_EQ(screen->ballRun().starCount(), 1);
    EXPECT_EQ(eng::Store::instance().getInt("level_423", 0), c.expected);
  }
}

TEST_F(PlayBoardTest, TheSpiralTakesItsUpdatesAndTheWideBoardTakesOffFiveSeconds) {
  struct Case {
    int level;
    int updates;       // position updates before the spiral ends
    int64_t lowering;  // taken off playMs
  } cases[] = {{422, 29, 0}, {424, 23, 5000}};
  for (const Case& c : cases) {
    build(c.level);
    screen->timer().setPlayedMs(12345);
    screen->ballRun().enterFinish();
    EXPECT_EQ(sound.count("play ball_2.mp3"), 1);
    const eng::Vec2 finish = tile(screen->board().state().board().finishIndex)->getPosition();
    int moves = 0;
    eng::Vec2 last = screen->ballRun().ball()->getPosition();
    while (screen->ballRun().inFinish() && moves < 100) {
      screen->onUpdate(0.025f);
      if (screen->ballRun().ball()->getPosition() != last) ++moves;
      last = screen->ballRun().ball()->getPosition();
    }
    EXPECT_EQ(moves, c.updates) << c.level;
    EXPECT_EQ(screen->ballRun().spiralStep(), 3 * c.updates);
    EXPECT_LT(last.distance(finish), 3.0f) << "the last step ends a little past the centre";
    EXPECT_EQ(screen->timer().playedMs(), 12345 - c.lowering) << c.level;
  }
}

TEST_F(PlayBoardTest, TheSpiralStartsAtTheFinishOpening) {
  build(422);  // finish at cell 9 opening on side 2 (right)
  screen->ballRun().enterFinish();
  screen->onUpdate(0.025f);
  const eng::Vec2 finish = tile(9)->getPosition();
  const float r = 245 * 0.34567f - 3;
  const float a = 6 * 0.017453292f;
  EXPECT_NEAR(screen->ballRun().ball()->getPositionX(), finish.x + r * std::cos(a), 1e-3);
  EXPECT_NEAR(screen->ballRun().ball()->getPositionY(), finish.y + r * std::sin(a), 1e-3);
}

TEST_F(PlayBoardTest, TheDialogOpensOnlyAfterTheMonstersLosingClip) {
  build(422);
  down(cellCentre(1));
  up(cellCentre(1));
  untilSpiralEnds();
  EXPECT_EQ(dialogOf<DialogWinGame>(), nullptr);
  seconds(1.35f);
  ASSERT_NE(screen->characters().monster(), nullptr);
  const std::string clip = screen->characters().monster()->getCurrentAnimationName(0);
  ASSERT_TRUE(clip == "thua" || clip == "thua2") << clip;
  EXPECT_TRUE(screen->characters().humanWon() && screen->characters().monsterLost());
  EXPECT_EQ(screen->characters().human()->getCurrentAnimationName(0), "win");
  const float length = screen->characters().monster()->getCurrent(0)->animation->duration;
  seconds(length - 0.15f);
  EXPECT_EQ(dialogOf<DialogWinGame>(), nullptr);
  seconds(0.3f);
  DialogWinGame* win = dialogOf<DialogWinGame>();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->level, 422);
  EXPECT_EQ(win->stars, 3);
  EXPECT_FALSE(screen->characters().human()->isVisible());
  EXPECT_FALSE(screen->characters().monster()->isVisible());
  EXPECT_EQ(eng::Store::instance().getInt("level_max", 1), 423);
}

// A tap once the ball is in the finish opens the dialog at once, with the
// stars, time and stored results of the whole scene; a tap before that, or
// none, changes nothing.
TEST_F(PlayBoardTest, ATapInTheFinishSkipsTheClosingSceneToTheSameResults) {
  struct Result {
    int stars = -1;
    float playTime = -1;
    int levelMax = -1;
    int best = -1;
    int dialogs = 0;
  };
  auto play = [&](int level, bool skip) {
    eng::Store& store = eng::Store::instance();
    store.setInt("level_max", 1);
    store.setInt("level_" + std::to_string(level), 0);
    build(level);
    down(cellCentre(1));
    up(cellCentre(1));
    // Taps during the break-up and the run are not for the scene.
    for (int i = 0; i < 60 * 10 && !screen->ballRun().inFinish(); ++i) {
      if (i == 40) {
        down({0, 0});
        up({0, 0});
      }
      frames(1);
    }
    EXPECT_TRUE(screen->ballRun().inFinish());
    EXPECT_EQ(dialogOf<DialogWinGame>(), nullptr);
    if (skip) {
      down({490, -300});
      up({490, -300});
      EXPECT_NE(dialogOf<DialogWinGame>(), nullptr) << "the tap opened the dialog at once";
    }
    seconds(8);
    Result r;
    for (BaseDialog* d : app->getDialogs()) r.dialogs += dynamic_cast<DialogWinGame*>(d) != nullptr;
    if (DialogWinGame* win = dialogOf<DialogWinGame>()) {
      r.stars = win->stars;
      r.playTime = win->playTime;
      win->dismiss();
      frames(2);
    }
    r.levelMax = store.getInt("level_max", 1);
    r.best = store.getInt("level_" + std::to_string(level), 0);
    return r;
  };
  for (int level : {422, 424}) {
    const Result whole = play(level, false);
    const Result skipped = play(level, true);
    EXPECT_EQ(whole.dialogs, 1) << level;
    EXPECT_EQ(skipped.dialogs, 1) << level << ": the scene's own end opened no second dialog";
    EXPECT_GE(whole.stars, 0) << level;
    EXPECT_EQ(skipped.stars, whole.stars) << level;
    // The time runs on the wall clock: the five seconds a 5 x 5 board is
    // credited at the spiral's end must be in both.
    EXPECT_NEAR(skipped.playTime, whole.playTime, 1000) << level;
    EXPECT_EQ(skipped.levelMax, whole.levelMax) << level;
    EXPECT_EQ(skipped.best, whole.best) << level;
  }
}

// A push the board shuts out leans the tile that way and back with a soft
// knock, once a touch; a tile that goes where it is pushed makes no knock.
TEST_F(PlayBoardTest, ARefusedPushNudgesTheTileAndKnocks) {
  struct Case {
    const char* what;
    eng::Vec2 push;
    int lands;
    int knocks;
    eng::Vec2 lean;  // direction of the lean, none when no knock
  } cases[] = {
      {"down onto the fixed tile", {0, -120}, 6, 1, {0, -1}},
      {"left past the free run into the fixed block", {-400, 0}, 5, 1, {-1, 0}},
      {"up into the free cell", {0, 245}, 2, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    build(421);
    StoneBoxModel* t = tile(6);
    const eng::Vec2 from = cellCentre(6);
    down(from);
    const int steps = static_cast<int>(c.push.length() / 10);
    float leanMost = 0;
    for (int i = 1; i <= steps; ++i) {
      move(from + c.push * (static_cast<float>(i) / steps));
      const eng::Vec2 off = t->getPosition() - cellCentre(c.lands);
      leanMost = std::max(leanMost, off.x * c.lean.x + off.y * c.lean.y);
    }
    frames(2);
    const eng::Vec2 off = t->getPosition() - cellCentre(screen->board().state().cellOf(6));
    leanMost = std::max(leanMost, off.x * c.lean.x + off.y * c.lean.y);
    up(from + c.push);
    seconds(0.3f);
    EXPECT_EQ(tile(c.lands), t) << c.what;
    EXPECT_EQ(t->getPosition(), cellCentre(c.lands)) << c.what << ": back in its cell";
    EXPECT_EQ(sound.count("play refused_box.mp3"), c.knocks) << c.what;
    if (c.knocks) EXPECT_GT(leanMost, 5) << c.what;
  }
}

// Let go while the lean is on its way back, the tile still rests in its cell.
TEST_F(PlayBoardTest, ATileLetGoDuringItsLeanRestsInItsCell) {
  for (int framesAfterPush = 0; framesAfterPush <= 8; ++framesAfterPush) {
    build(421);
    StoneBoxModel* t = tile(6);
    down(cellCentre(6));
    for (int y = 10; y <= 60; y += 10) move(cellCentre(6) + eng::Vec2(0, -static_cast<float>(y)));
    frames(framesAfterPush);
    up(cellCentre(6) + eng::Vec2(0, -60));
    seconds(0.3f);
    EXPECT_EQ(t->getPosition(), cellCentre(6)) << framesAfterPush << " frames after the push";
  }
}

// A short drag let go fast goes the whole free run, as a long drag does; the
// same drag made slowly lands under the tile's centre.
TEST_F(PlayBoardTest, AQuickFlickSlidesTheWholeRun) {
  struct Case {
    const char* what;
    eng::Vec2 travel;
    int frames;  // moves of the finger, one a frame
    int lands;
  } cases[] = {
      {"flick right", {80, 0}, 2, 7},
      {"flick left", {-80, 0}, 2, 5},
      {"flick up", {0, 90}, 2, 2},
      {"slow right", {80, 0}, 8, 6},
      {"slow up", {0, 90}, 9, 6},
  };
  for (const Case& c : cases) {
    build(421);
    StoneBoxModel* t = tile(6);
    const eng::Vec2 from = cellCentre(6);
    down(from);
    for (int i = 1; i <= c.frames; ++i) move(from + c.travel * (static_cast<float>(i) / c.frames));
    up(from + c.travel);
    EXPECT_EQ(tile(c.lands), t) << c.what;
    EXPECT_EQ(t->getPosition(), cellCentre(c.lands)) << c.what;
    EXPECT_EQ(codes()[c.lands], 12) << c.what;
  }
}

// On the first start level 1 shows a hand making its one drag, again and
// again until the player's first move; then, and on every later start, not.
TEST_F(PlayBoardTest, AGuideHandShowsLevelOnesDragUntilTheFirstMove) {
  ASSERT_EQ(screen->level(), 1);
  const solver::SolveResult solved = solver::solve(screen->board().state().board());
  ASSERT_EQ(solved.status, solver::SolveStatus::Solved);
  const solver::Move first = solved.moves.front();
  ASSERT_EQ(first.kind, solver::Move::Slide);
  eng::Node* hand = screen->board().node()->getChildByName("guide_hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getPosition(), cellCentre(first.from));
  // It carries the tile's way from its cell to the one it must go to, and
  // starts over.
  float nearestTo = 1e9f;
  bool backAtStart = false;
  for (int i = 0; i < 60 * 5; ++i) {
    frames(1);
    nearestTo = std::min(nearestTo, hand->getPosition().distance(cellCentre(first.to)));
    if (i > 90 && hand->getPosition() == cellCentre(first.from)) backAtStart = true;
  }
  EXPECT_LT(nearestTo, 1.0f);
  EXPECT_TRUE(backAtStart);
  EXPECT_EQ(screen->board().node()->getChildByName("guide_hand"), hand) << "still shown without a move";
  // A tap that turns nothing is no move.
  down(cellCentre(first.from));
  up(cellCentre(first.from));
  EXPECT_NE(screen->board().node()->getChildByName("guide_hand"), nullptr);
  drag(cellCentre(first.from), cellCentre(first.to));
  EXPECT_EQ(screen->board().node()->getChildByName("guide_hand"), nullptr);
  EXPECT_TRUE(eng::Store::instance().getBool("key_guide_hand_x", false));
  screen->readData(1);
  EXPECT_EQ(screen->board().node()->getChildByName("guide_hand"), nullptr) << "never again";
}

TEST_F(PlayBoardTest, TheHumanPlaysIdle2OnlyAfterHalfAMinute) {
  build(421);
  auto sample = [&](int rounds) {
    int idle2 = 0;
    for (int i = 0; i < rounds; ++i) {
      screen->characters().runAniWithName(true, 1);
      frames(7);
      idle2 += screen->characters().human() && screen->characters().human()->getCurrentAnimationName(0) == "idle2";
    }
    return idle2;
  };
  screen->timer().setStartedMs(Util::systemCurrentMilisecond());
  EXPECT_EQ(sample(40), 0);
  screen->timer().setStartedMs(Util::systemCurrentMilisecond() - 30001);
  EXPECT_GT(sample(40), 0);
}

TEST_F(PlayBoardTest, SolvingDuringIdle2PutsTheHumanBackToIdle) {
  build(421);
  seconds(0.2f);
  screen->characters().createHumanAnim("idle2");
  seconds(0.15f);
  ASSERT_EQ(screen->characters().human()->getCurrentAnimationName(0), "idle2");
  const int64_t before = screen->timer().startedMs();
  seconds(0.1f);
  drag(cellCentre(6), cellCentre(2));
  ASSERT_TRUE(screen->controlsLocked());
  EXPECT_GT(screen->timer().startedMs(), before);
  seconds(0.15f);
  EXPECT_EQ(screen->characters().human()->getCurrentAnimationName(0), "idle");
}

TEST_F(PlayBoardTest, TheHintShowsFirstAndThenToggles) {
  build(421);
  screen->clickShowHint();
  EXPECT_NE(dialogOf<DialogShowVideo>(), nullptr) << "the first hint costs a video";
  EXPECT_FALSE(screen->hints().unlocked());
  screen->onShowGift(4, 0);
  EXPECT_FALSE(screen->hints().unlocked());
  EXPECT_TRUE(screen->hints().routeSprites().empty());
  screen->onShowGift(5, 0);
  ASSERT_EQ(screen->hints().routeSprites().size(), 4u);
  EXPECT_EQ(screen->hints().showings(), 1);
  for (eng::Sprite* s : screen->hints().routeSprites()) EXPECT_EQ(s->getOpacity(), 0);
  EXPECT_EQ(screen->hints().routeSprites()[3]->getPosition(), cellCentre(3));
  seconds(0.3f);  // the first picture lights up first
  EXPECT_GT(screen->hints().routeSprites()[0]->getOpacity(), 0);
  EXPECT_EQ(screen->hints().routeSprites()[3]->getOpacity(), 0);
  seconds(1.5f);
  for (eng::Sprite* s : screen->hints().routeSprites()) {
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_TRUE(s->isVisible());
  }
  // Pressing again before any move hides them; once more shows them.
  screen->clickShowHint();
  for (eng::Sprite* s : screen->hints().routeSprites()) EXPECT_FALSE(s->isVisible());
  screen->clickShowHint();
  for (eng::Sprite* s : screen->hints().routeSprites()) EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(screen->hints().showings(), 3);
}

TEST_F(PlayBoardTest, ARecordWithARouteLongerThanTheBoardCarriesBuildsNoLevelAndNoHint) {
  build(425);
  EXPECT_TRUE(screen->board().view().empty());
  screen->onShowGift(5, 0);
  EXPECT_TRUE(screen->hints().routeSprites().empty());
}

TEST_F(PlayBoardTest, TheFirstMoveHidesTheFirstShowingOnly) {
  build(421);
  screen->onShowGift(5, 0);
  seconds(2);
  drag(cellCentre(6), cellCentre(5));
  for (eng::Sprite* s : screen->hints().routeSprites()) EXPECT_FALSE(s->isVisible());
  screen->clickShowHint();
  for (eng::Sprite* s : screen->hints().routeSprites()) EXPECT_TRUE(s->isVisible());
  drag(cellCentre(5), cellCentre(9));
  EXPECT_EQ(codes()[9], 12);
  for (eng::Sprite* s : screen->hints().routeSprites()) EXPECT_TRUE(s->isVisible());
  // A replay locks the hint again.
  screen->replayGame();
  EXPECT_FALSE(screen->hints().unlocked());
  EXPECT_EQ(screen->hints().showings(), 0);
  EXPECT_TRUE(screen->hints().routeSprites().empty());
}

TEST_F(PlayBoardTest, TheSoundButtonTwiceReturnsToItsStart) {
  auto* face = dynamic_cast<eng::Sprite*>(screen->soundButton()->getFace());
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->getTextureRect(), eng::Rect(0, 244, 176, 111));
  screen->settingSound();
  EXPECT_FALSE(eng::Store::instance().getBool("key_sound_eff_x_", true));
  EXPECT_EQ(face->getTextureRect(), eng::Rect(175, 244, 177, 111));
  EXPECT_EQ(sound.count("play click_button.mp3"), 0);
  EXPECT_EQ(sound.count("stop all"), 1);
  screen->settingSound();
  EXPECT_TRUE(eng::Store::instance().getBool("key_sound_eff_x_", false));
  EXPECT_EQ(face->getTextureRect(), eng::Rect(0, 244, 176, 111));
  EXPECT_EQ(sound.count("play click_button.mp3"), 1);
}

TEST_F(PlayBoardTest, AMissingRecordBuildsNothing) {
  build(421);
  screen->readData(441);  // page 22 is not stored
  EXPECT_TRUE(screen->board().view().empty());
  EXPECT_EQ(screen->ballRun().ball(), nullptr);
  EXPECT_EQ(eng::Store::instance().getInt("level_dang_choi", 0), 441);
  // Gestures and checks on an empty board do nothing.
  down({500, 500});
  up({500, 500});
  screen->checkFinishGame();
  EXPECT_TRUE(screen->route().empty());
}

class FirstStartTest : public PlayTest {
 protected:
  void beforeScreen() override {}
};

TEST_F(FirstStartTest, ThePolicyComesFirstAndItsBackKeyIsIgnored) {
  DialogPolicy* policy = dialogOf<DialogPolicy>();
  ASSERT_NE(policy, nullptr);
  seconds(1);
  EXPECT_TRUE(screen->board().view().empty());
  eng::InputEvent up{eng::InputEvent::Kind::KeyUp};
  up.key = eng::KeyCode::Back;
  eng::Director::instance().queueInput(up);
  frames(2);
  EXPECT_EQ(dialogOf<DialogPolicy>(), policy);
  EXPECT_TRUE(screen->board().view().empty());
  policy->onAcceptClick();
  frames(1);
  EXPECT_EQ(dialogOf<DialogPolicy>(), nullptr);
  EXPECT_EQ(screen->level(), 1);
  EXPECT_EQ(screen->board().state().cellCount(), 16);
  EXPECT_TRUE(eng::Store::instance().getBool("key_policy_x", false));
}

class HighLevelTest : public PlayTest {
 protected:
  void beforeScreen() override {
    eng::Store::instance().setBool("key_policy_x", true);
    eng::Store::instance().setInt("level_max", 425);
  }
};

class TopLevelTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override { return {kDragBoard}; }
  void beforeScreen() override {
    eng::Store::instance().setBool("key_policy_x", true);
    eng::Store::instance().setInt("level_max", std::numeric_limits<int>::max());
  }
};

TEST_F(TopLevelTest, ALevelMaxAtTheTopOfIntOpensTheLastStoredPage) {
  EXPECT_EQ(screen->level(), 440);
  EXPECT_EQ(screen->board().size(), 4);
  ASSERT_NE(screen->levelLabel(), nullptr);
  EXPECT_EQ(screen->levelLabel()->getString(), "LEVEL 440");
}

// Page 22 stored with nothing playable: the start takes it for missing.
class BrokenStoredPageTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override { return {kDragBoard}; }
  void beforeScreen() override {
    eng::Store::instance().setBool("key_policy_x", true);
    eng::Store::instance().setInt("level_max", 445);
    std::ofstream(dir + "/page_22.txt") << R"({"list":[]})";
  }
};

TEST_F(BrokenStoredPageTest, TheStartOpensTheLastPlayablePageAndSetsTheBrokenOneAside) {
  EXPECT_EQ(screen->level(), 440);
  EXPECT_EQ(screen->board().size(), 4);
  EXPECT_FALSE(std::filesystem::exists(dir + "/page_22.txt"));
  std::ifstream aside(dir + "/page_22.txt.broken-1");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>()), R"({"list":[]})");
}

TEST_F(HighLevelTest, WithoutPage21TheGameOpensLevel420) {
  EXPECT_EQ(screen->level(), 420);
  EXPECT_FALSE(screen->board().view().empty());
  ASSERT_NE(screen->levelLabel(), nullptr);
  EXPECT_EQ(screen->levelLabel()->getString(), "LEVEL 420");
}

class ShortScreenTest : public PlayTest {
 protected:
  void beforeScreen() override {
    eng::Store::instance().setBool("key_policy_x", true);
    app->safeBottom = 300;
  }
};

TEST_F(ShortScreenTest, ABoardAreaBelow1047UnitsShrinksTheBoard) {
  // bottom 310, low 546, free 854: the board scales to 854 / 1047.
  EXPECT_NEAR(screen->board().node()->getScaleX(), 854.0f / 1047, 1e-5);
  EXPECT_NEAR(screen->board().node()->getPositionY(), 546 + 427, 1e-3);
  const eng::Rect box = screen->board().node()->getBoundingBox();
  EXPECT_GE(box.minY(), 546 - 0.01f);
  EXPECT_LE(box.maxY(), 1400 + 0.01f);
}

}  // namespace

namespace {

// A screen of the manager's that is not the play screen.
class OtherScreen : public BaseScreen {
 public:
  static OtherScreen* create() {
    auto* s = new OtherScreen();
    s->autorelease();
    return s;
  }
};

}  // namespace

TEST_F(PlayTest, DialogCallsReachThePlayScreenOnlyWhileItIsCurrent) {
  std::vector<std::string> lines;
  eng::LogSink previous = eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
  play_screen_calls::loadLevel(3, false, true);
  frames(2);
  EXPECT_EQ(screen->level(), 3);
  app->switchScreen(OtherScreen::create());
  frames(2);
  play_screen_calls::loadLevel(5, false, true);
  frames(2);
  EXPECT_EQ(screen->level(), 3);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "DialogWinGame: the current screen is not the play screen"),
            lines.end());
  eng::setLogSink(previous);
}
