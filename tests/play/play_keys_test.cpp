// The play screen by keys: the selection's ring comes with the first key
// and goes with the mouse or a finger, a held tile slides where the drag to
// the end of its run would take it (and is kept for undo), a shut way gets
// the refused knock, and the screen's letter keys reach its buttons.
#include <string>
#include <vector>

#include "eng/render/draw_node.h"
#include "play_fixture.h"
#include "res/sound.h"

namespace {

using namespace play_test;
using K = eng::KeyCode;

// 421: cells 1 and 6 movable straights, 8 a movable turnable straight, 15 a
// movable block; 4, 10 and 11 fixed; cell 6 up to cell 2 solves the top row.
const char* kBoard = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";

class PlayKeysTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override { return {kBoard}; }
  void build() {
    screen->readData(421);
    ASSERT_EQ(screen->board().state().cellCount(), 16);
    if (screen->starWorker().pending()) screen->placeStars(screen->starWorker().wait());
  }
  void press(K code) {
    for (auto kind : {eng::InputEvent::Kind::KeyDown, eng::InputEvent::Kind::KeyUp}) {
      eng::InputEvent e{kind};
      e.key = code;
      eng::Director::instance().queueInput(e);
      frames(1);
    }
  }
  void presses(const std::vector<K>& keys) {
    for (K k : keys) press(k);
  }
  const eng::DrawNode* ring() const {
    return dynamic_cast<const eng::DrawNode*>(screen->board().node()->getChildByName("key_selection"));
  }
  bool ringShown() const { return ring() && ring()->isVisible(); }
};

TEST_F(PlayKeysTest, TheRingComesWithAKeyAndGoesWithThePointer) {
  build();
  EXPECT_FALSE(ringShown()) << "a new board shows no selection to a mouse player";
  press(K::Right);
  ASSERT_TRUE(ringShown());
  EXPECT_EQ(screen->keys().selected(), 1) << "the key that brings the ring back moves nothing";
  press(K::Down);
  EXPECT_EQ(screen->keys().selected(), 5);
  eng::Director::instance().queueInput({eng::InputEvent::Kind::PointerMove, 0, {10, 10}});
  frames(1);
  EXPECT_FALSE(ringShown()) << "a mouse move hides it";
  press(K::Left);
  EXPECT_TRUE(ringShown());
  EXPECT_EQ(screen->keys().selected(), 5) << "still where it was";
  press(K::Enter);
  down(cellCentre(15));
  up(cellCentre(15));
  EXPECT_FALSE(ringShown()) << "a touch on the board takes over";
  EXPECT_FALSE(screen->keys().holding()) << "and lets the held tile go";
}

TEST_F(PlayKeysTest, AHeldTileSlidesToTheEndOfItsRunAndIsKeptForUndo) {
  build();
  const std::vector<int> before = codes();
  // Reveal, Tab to 6, 8, 15; pick it up, push left: 15 runs to 12.
  presses({K::Tab, K::Tab, K::Tab, K::Tab, K::Space});
  ASSERT_EQ(screen->keys().selected(), 15);
  ASSERT_TRUE(screen->keys().holding());
  press(K::Left);
  EXPECT_EQ(codes()[12], 2);
  EXPECT_EQ(codes()[15], 0);
  EXPECT_EQ(screen->keys().selected(), 12) << "the selection goes with the tile";
  ASSERT_EQ(screen->history().moves().size(), 1u);
  EXPECT_EQ(screen->history().moves().back(), core::Move::slide(15, 15, 12));
  seconds(0.5f);
  EXPECT_EQ(tile(12)->getPosition(), cellCentre(12)) << "the sprite follows the state";
  press(K::U);
  EXPECT_EQ(codes(), before) << "undo takes the key's move back";
}

// Shift with an arrow stops short of the run's end, which a drag can do:
// the tile moves one cell and stays held, and its slides in one hold are one
// move for the counter and for undo, like a drag's until the finger lifts.
TEST_F(PlayKeysTest, ShiftArrowsSlideOneCellAndOneHoldIsOneMove) {
  build();
  const std::vector<int> before = codes();
  // 1 down its column: 5, 9, 13 are free; two one-cell steps stop at 9.
  presses({K::Right, K::Enter, K::StepDown, K::StepDown});
  EXPECT_EQ(codes()[9], 12);
  EXPECT_EQ(codes()[1], 0);
  EXPECT_EQ(codes()[13], 0) << "short of the run's end";
  EXPECT_TRUE(screen->keys().holding()) << "a one-cell step keeps the tile";
  ASSERT_EQ(screen->history().moves().size(), 1u);
  EXPECT_EQ(screen->history().moves().back(), core::Move::slide(screen->history().moves().back().tile, 1, 9));
  // Back up one and put it down: still one move, and Enter does not turn.
  presses({K::StepUp, K::Enter});
  EXPECT_FALSE(screen->keys().holding());
  ASSERT_EQ(screen->history().moves().size(), 1u);
  EXPECT_EQ(screen->history().moves().back().to, 5);
  // Picked up again: a new hold is a new move; a shut way is refused in place.
  sound.calls.clear();
  presses({K::Enter, K::StepLeft});
  EXPECT_EQ(sound.count("play refused_box.mp3"), 1) << "4 is a fixed block";
  EXPECT_TRUE(screen->keys().holding());
  presses({K::StepUp, K::StepDown, K::Back});
  EXPECT_EQ(screen->history().moves().size(), 1u) << "there and back again is no move";
  press(K::U);
  EXPECT_EQ(codes(), before) << "one undo takes the whole hold back";
  EXPECT_TRUE(screen->history().moves().empty());
}

TEST_F(PlayKeysTest, AShutWayKnocksAndASecondPressTurnsATurnable) {
  build();
  // 15 cannot go up: 11 is a fixed block.
  presses({K::Tab, K::Tab, K::Tab, K::Tab, K::Enter});
  sound.calls.clear();
  press(K::Up);
  EXPECT_EQ(sound.count("play refused_box.mp3"), 1);
  EXPECT_EQ(codes()[15], 2);
  EXPECT_FALSE(screen->keys().holding());
  EXPECT_TRUE(screen->history().moves().empty());
  // 8, the turnable: picked up and pressed again, it turns in place.
  presses({K::TabBack, K::Enter});
  ASSERT_EQ(screen->keys().selected(), 8);
  const int code = codes()[8];
  press(K::Enter);
  EXPECT_NE(codes()[8], code);
  EXPECT_EQ(screen->history().moves().size(), 1u);
  // Escape lets a held tile go without a move; with nothing held it is
  // the screen's back key as before, which keeps the player on the board.
  presses({K::Enter, K::Back});
  EXPECT_FALSE(screen->keys().holding());
  press(K::Back);
  EXPECT_EQ(app->getCurrentScreen(), screen);
  EXPECT_EQ(screen->history().moves().size(), 1u);
}

TEST_F(PlayKeysTest, AKeyMoveThatJoinsTheRouteFinishesTheLevel) {
  build();
  presses({K::Tab, K::Tab, K::Enter, K::Up});
  EXPECT_EQ(codes()[2], 12);
  EXPECT_TRUE(screen->controlsLocked()) << "the route check ran and the ball's run began";
}

TEST_F(PlayKeysTest, LetterKeysReachTheButtons) {
  build();
  eng::Store& store = eng::Store::instance();
  const bool soundOn = store.getBool(kKeySoundEffect, true);
  press(K::Sound);
  EXPECT_EQ(store.getBool(kKeySoundEffect, true), !soundOn) << "M switches the sound";
  press(K::Sound);
  EXPECT_EQ(store.getBool(kKeySoundEffect, true), soundOn);
  press(K::Levels);
  ASSERT_FALSE(app->getDialogs().empty()) << "L opens the level list";
  EXPECT_STREQ(app->getDialogs().back()->kind(), "DialogSelectLevel");
}

}  // namespace
