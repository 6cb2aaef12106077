// The test play screen: taps and swipes, the play area, the hint pieces, the
// ball run and the restart from the stored record.
#include "editor/test_play_screen.h"
#include "eng/base/random.h"
#include "eng/platform/store.h"
#include "eng/scene/layer.h"
#include "play/stone_box_model.h"
#include "editor_fixture.h"

namespace {

using editor_test::EditorApp;

// Start at cell 0 leaving right, a turnable straight standing vertical at 1,
// the finish at 2 opening left; a movable straight at 5 with 6 empty below the
// route; 4 holds a fixed block.
constexpr const char* kTapLevel =
    "{\"id\":1,\"data\":\";4;68,62,72,0,3,12,0,0,0,0,0,0,0,0,0,0;0,1,2;2,5,0;68,60,72\"}";
// The straight at 5 must go up into 1 to join start 0 and finish 2.
constexpr const char* kSwipeLevel =
    "{\"id\":1,\"data\":\";4;68,0,72,0,0,12,0,0,14,0,0,0,0,0,0,0;0,1,2;2,5,0;68,12,72\"}";

class TestPlay : public EditorApp {
 protected:
  void open(const std::string& record) {
    screen = TestPlayScreen::create(record);
    app->switchScreen(screen);
    frames(1);
  }
  // A cell's centre on the screen.
  eng::Vec2 at(int cell) const { return screen->board->convertToWorldSpace(screen->cellCentre(cell)); }
  TestPlayScreen* screen = nullptr;
};

TEST_F(TestPlay, BuildsTheStoredBoardWithTheBallOnTheStart) {
  open(kTapLevel);
  ASSERT_EQ(screen->state.cellCount(), 16);
  EXPECT_EQ(screen->state.board().codes[1], 62);
  EXPECT_EQ(screen->state.board().startIndex, 0);
  EXPECT_EQ(screen->state.board().finishIndex, 2);
  EXPECT_EQ(screen->state.board().startSide, 2);
  EXPECT_EQ(screen->state.board().finishSide, 0);
  ASSERT_NE(screen->ball, nullptr);
  EXPECT_EQ(screen->ball->getPosition(), screen->view.tileAt(0)->getPosition());
  // Candidates after the start's code: 60 and 72; fewer than four, so both
  // are picks, and 60 is not on the board as it stands: only the finish shines.
  EXPECT_FALSE(screen->state.tileAt(1).star);
  EXPECT_TRUE(screen->state.tileAt(2).star);
  EXPECT_EQ(screen->view.tileAt(1)->star(), nullptr);
  EXPECT_NE(screen->view.tileAt(2)->star(), nullptr);
}

TEST_F(TestPlay, AQuickTapDoesNotTurnButATapWithASmallMoveDoes) {
  open(kTapLevel);
  tap(at(1));
  EXPECT_EQ(screen->view.tileAt(1)->getTextureRect(), StoneBoxModel::getRectImg(31, 0));
  down(at(1));
  move(at(1) + eng::Vec2(5, -5));
  up(at(1) + eng::Vec2(5, -5));
  EXPECT_EQ(screen->view.tileAt(1)->getTextureRect(), StoneBoxModel::getRectImg(30, 0));
  EXPECT_EQ(screen->state.board().codes[1], 60);
  EXPECT_EQ(screen->routeCells(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(screen->solvedCount, 1);
}

TEST_F(TestPlay, ASecondFingerIsIgnoredWhileATileIsHeld) {
  open(kSwipeLevel);
  using K = eng::InputEvent::Kind;
  auto touch = [this](K kind, int id, eng::Vec2 p) {
    eng::Director::instance().queueInput({kind, id, p});
    frames(1);
  };
  touch(K::TouchDown, 1, at(5));
  // A second finger swipes the straight of cell 8 towards the empty 9.
  touch(K::TouchDown, 2, at(8));
  touch(K::TouchMove, 2, at(8) + eng::Vec2(100, 0));
  touch(K::TouchUp, 2, at(8) + eng::Vec2(100, 0));
  EXPECT_EQ(screen->state.board().codes[8], 14) << "the second finger moved nothing";
  // The first finger's swipe up still takes its own tile into cell 1.
  touch(K::TouchMove, 1, at(5) + eng::Vec2(0, 100));
  touch(K::TouchUp, 1, at(5) + eng::Vec2(0, 100));
  EXPECT_EQ(screen->state.board().codes[1], 12);
  EXPECT_EQ(screen->state.board().codes[5], 0);
}

TEST_F(TestPlay, AFixedTurnableStraightDoesNotTurn) {
  // The tap level with its straight at 1 fixed: turning it would solve the board.
  open("{\"id\":1,\"data\":\";4;68,63,72,0,3,12,0,0,0,0,0,0,0,0,0,0;0,1,2;2,5,0;68,60,72\"}");
  down(at(1));
  move(at(1) + eng::Vec2(5, -5));
  up(at(1) + eng::Vec2(5, -5));
  EXPECT_EQ(screen->view.tileAt(1)->getTextureRect(), StoneBoxModel::getRectImg(31, 0));
  EXPECT_EQ(screen->state.board().codes[1], 63);
  EXPECT_TRUE(screen->route.empty());
  EXPECT_EQ(screen->solvedCount, 0);
}

TEST_F(TestPlay, AMoveBeyondTwentyIsASwipeNotATap) {
  open(kTapLevel);
  down(at(1));
  move(at(1) + eng::Vec2(0, -30));
  up(at(1) + eng::Vec2(0, -30));
  EXPECT_EQ(screen->view.tileAt(1)->getTextureRect(), StoneBoxModel::getRectImg(31, 0));
  // A swipe of the fixed block is refused.
  drag(at(4), at(4) + eng::Vec2(0, -100));
  EXPECT_EQ(screen->state.board().codes[4], 3);
  EXPECT_EQ(screen->state.board().codes[8], 0);
}

TEST_F(TestPlay, TouchesAreTakenOnTheWholeBoardAndNowhereBeside) {
  open(kSwipeLevel);
  // Points in the board's own units, just inside and just outside each side.
  struct Case {
    eng::Vec2 local;
    bool taken;
  } cases[] = {{{490, -0.5f}, false}, {{490, 0.5f}, true},  {{490, 979.5f}, true}, {{490, 980.5f}, false},
               {{-0.5f, 490}, false}, {{0.5f, 490}, true},  {{979.5f, 490}, true}, {{980.5f, 490}, false}};
  for (const Case& c : cases) {
    const eng::Vec2 p = screen->board->convertToWorldSpace(c.local);
    down(p);
    EXPECT_EQ(screen->swipe.active, c.taken) << c.local.x << "," << c.local.y;
    up(p);
  }
}

// A swipe moves the tile it starts on from near every edge of its cell, on
// the bottom row (whose lower part once took no touches), the top row and a
// middle cell of both sizes.
TEST_F(TestPlay, ASwipeFromNearEveryEdgeOfACellMovesItsTile) {
  constexpr int kStraight = 12;
  for (int n : {4, 5}) {
    const float inset = 122.5f * (n == 5 ? 0.8f : 1.0f) - 4;
    const eng::Vec2 edges[] = {{-inset, 0}, {inset, 0}, {0, -inset}, {0, inset}};
    std::vector<int> cells;
    for (int c = 0; c < n; ++c) cells.push_back((n - 1) * n + c);
    cells.push_back(n + 1);
    cells.push_back(n - 1);
    for (int cell : cells) {
      for (const eng::Vec2& edge : edges) {
        std::vector<std::string> items(n * n, "0");
        items[cell] = std::to_string(kStraight);
        std::string joined;
        for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
        open("{\"id\":1,\"data\":\";" + std::to_string(n) + ";" + joined + ";0;0;0\"}");
        ASSERT_EQ(screen->state.cellCount(), n * n);
        const bool up = cell / n != 0;
        const int target = up ? cell - n : cell + n;
        const eng::Vec2 from = at(cell) + edge * screen->board->getScaleX();
        drag(from, from + eng::Vec2(0, up ? 100.0f : -100.0f));
        EXPECT_EQ(screen->state.board().codes[target], kStraight)
            << n << " x " << n << " cell " << cell << " from " << edge.x << "," << edge.y;
        app->finishCurrentScreen();
        frames(1);
      }
    }
  }
}

TEST_F(TestPlay, SolvingRunsTheBallAndRestartsFiveAndAHalfSecondsLater) {
  open(kSwipeLevel);
  StoneBoxModel* straight = screen->view.tileAt(5);
  const eng::Rect straightPicture = straight->getTextureRect();
  drag(at(5), at(5) + eng::Vec2(0, 100));
  EXPECT_EQ(screen->state.board().codes[1], 12);
  EXPECT_EQ(screen->state.board().codes[5], 0);
  EXPECT_EQ(screen->view.tileAt(1), straight);
  EXPECT_EQ(screen->routeCells(), (std::vector<int>{0, 1, 2}));
  const eng::Vec2 start = screen->ball->getPosition();
  wait(1.0f);
  EXPECT_NE(screen->ball->getPosition(), start);  // the ball is on its way
  // Input stays on during the run: the vertical straight at 8 moves up.
  drag(at(8), at(8) + eng::Vec2(0, 100));
  EXPECT_EQ(screen->state.board().codes[4], 14);
  wait(4.2f);
  EXPECT_EQ(screen->view.tileAt(1), straight);  // not yet rebuilt
  wait(0.4f);
  // Rebuilt from the stored record: the straight is back at 5.
  EXPECT_EQ(screen->state.board().codes[1], 0);
  EXPECT_EQ(screen->state.board().codes[5], 12);
  EXPECT_EQ(screen->state.board().codes[4], 0);
  // The drawn tiles follow the rebuilt board (not the old sprites: a freed
  // sprite's address may be taken again by a new one).
  EXPECT_EQ(screen->view.tileAt(5)->getTextureRect(), straightPicture);
  EXPECT_EQ(screen->view.tileAt(1)->getTextureRect(), StoneBoxModel::getRectImg(0, 0));
  EXPECT_EQ(screen->ball->getPosition(), screen->view.tileAt(0)->getPosition());
}

TEST_F(TestPlay, HintPiecesGoAwayWithTheNextMoveAndComeBackOnRequest) {
  open(kSwipeLevel);
  tap({900, 60});
  EXPECT_TRUE(screen->hintShown);
  ASSERT_EQ(screen->hintSprites.size(), 3u);
  EXPECT_EQ(screen->hintSprites[0]->getOpacity(), 0);
  wait(1.3f);
  EXPECT_EQ(screen->hintSprites[0]->getOpacity(), 255);
  EXPECT_EQ(screen->hintSprites[1]->getTextureRect(), TestPlayScreen::getRectHint(5));
  // A swipe that leaves the route open still removes them.
  drag(at(8), at(8) + eng::Vec2(0, 100));
  EXPECT_FALSE(screen->hintShown);
  EXPECT_TRUE(screen->hintSprites.empty());
  tap({900, 60});
  EXPECT_EQ(screen->hintSprites.size(), 3u);
}

TEST_F(TestPlay, AHintRouteLongerThanTwiceTheCellsIsRefused) {
  // 33 entries on a 4 x 4 board: one past what any route can carry.
  std::string route = "0";
  for (int i = 1; i < 33; ++i) route += "," + std::to_string(i % 16);
  open("{\"id\":1,\"data\":\";4;68,0,72,0,0,12,0,0,14,0,0,0,0,0,0,0;" + route + ";2,5,0;68,12,72\"}");
  ASSERT_EQ(screen->state.cellCount(), 16);
  tap({900, 60});
  EXPECT_TRUE(screen->hintSprites.empty());
  EXPECT_TRUE(logged("hint route of 33 entries refused (at most 32)"));
}

TEST_F(TestPlay, AMalformedStoreValueBuildsNothingAndShowsNoHint) {
  for (const char* text : {"", "nothing here", ";4;1,2"}) {
    logLines.clear();
    open(text);
    EXPECT_TRUE(screen->view.empty()) << text;
    EXPECT_TRUE(logged("=-=-=-=-=-=-=- read data fail =-==-=-=-=-=-=-=-=")) << text;
    tap({900, 60});
    EXPECT_TRUE(screen->hintSprites.empty());
    tap(at(0));  // no board to play on
    app->finishCurrentScreen();
    frames(1);
  }
}

TEST_F(TestPlay, ARecordWithoutRouteCodesPlaysWithoutStars) {
  open("{\"id\":1,\"data\":\";4;68,0,72,0,0,12,0,0,0,0,0,0,0,0,0,0;0,1,2;2,5,0\"}");
  ASSERT_EQ(screen->state.cellCount(), 16);
  for (int cell = 0; cell < 16; ++cell) {
    EXPECT_FALSE(screen->state.tileAt(cell).star) << cell;
    EXPECT_EQ(screen->view.tileAt(cell)->star(), nullptr) << cell;
  }
  drag(at(5), at(5) + eng::Vec2(0, 100));
  EXPECT_EQ(screen->solvedCount, 1);
}

}  // namespace
