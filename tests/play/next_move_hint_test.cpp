// The next-move hint on the play screen: after the video has unlocked the
// route hint, each press of the hint button also shows the move to make
// from the board as it stands, whether the search answers in the frame or
// on the worker, sought from each board as soon as it is made; the next
// move (an undo too) takes it away, and following
// the hints finishes in the fewest moves from where they were first asked.
#include <chrono>
#include <string>
#include <thread>

#include "eng/app/script.h"
#include "eng/render/sprite.h"
#include "eng/scene/layer.h"
#include "play_fixture.h"
#include "solver/next_move.h"
#include "solver/solver.h"

namespace {

using namespace play_test;

// 421: the straight of cell 6 solves the top row once it slides up to cell
// 2; cell 8 is a movable turnable straight, 4 and 11 fixed blocks.
const char* kDragBoard = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";

class NextMoveHintTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override { return {kDragBoard}; }
  // The level with its stars, the route hint unlocked by a watched video,
  // and the straight moved away from the gap so the board takes two moves.
  void buildUnlockedAndMoved() {
    screen->readData(421);
    ASSERT_EQ(screen->board().state().cellCount(), 16);
    if (screen->starWorker().pending()) screen->placeStars(screen->starWorker().wait());
    screen->onShowGift(5, 0);
    ASSERT_TRUE(screen->hints().unlocked());
    ASSERT_EQ(mark(), nullptr) << "the video's own showing is the route hint alone";
    drag(cellCentre(6), cellCentre(5));
    drag(cellCentre(5), cellCentre(9));
    ASSERT_EQ(codes()[9], 12);
  }
  const eng::Node* mark() const {
    if (const eng::Node* arrow = screen->board().node()->getChildByName("next_move_arrow")) return arrow;
    return screen->board().node()->getChildByName("next_move_turn");
  }
  void make(const solver::Move& m) {
    if (m.kind == solver::Move::Tap) {
      down(cellCentre(m.from));
      up(cellCentre(m.from));
    } else {
      drag(cellCentre(m.from), cellCentre(m.to));
    }
  }
  // The move the mark on the board stands for, checked against where it is.
  void expectMarkFor(const solver::Move& m, const std::string& when) {
    const eng::Node* shown = mark();
    ASSERT_NE(shown, nullptr) << when;
    EXPECT_EQ(shown->getName(), m.kind == solver::Move::Tap ? "next_move_turn" : "next_move_arrow") << when;
    // The arrow nudges the tile's way and back, 14 units at most.
    EXPECT_LE(shown->getPosition().distance(cellCentre(m.kind == solver::Move::Tap ? m.from : m.to)), 15) << when;
    EXPECT_NE(eng::sceneTreeJson().find(shown->getName()), std::string::npos) << when << ": in the scene tree";
  }
  float tileScale(int cell) const { return tile(cell)->getScaleX(); }
  // The worker runs on the wall clock: frames go on, a millisecond apart,
  // until its search is done (two seconds at most).
  void framesWhileSearching() {
    for (int i = 0; i < 2000 && screen->hints().nextMoveWorker().pending(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frames(1);
    }
    ASSERT_FALSE(screen->hints().nextMoveWorker().pending());
  }
};

TEST_F(NextMoveHintTest, FollowingTheHintsFinishesInTheFewestMovesFromTheBoardAsItStood) {
  buildUnlockedAndMoved();
  const solver::SolveResult fewest = solver::solve(screen->board().state().board());
  ASSERT_EQ(fewest.status, solver::SolveStatus::Solved);
  ASSERT_GE(fewest.minMoves, 2);
  const float rest = tileScale(0);
  int made = 0;
  while (!screen->solved()) {
    ASSERT_LT(made, fewest.minMoves) << "the hints take no more than the fewest";
    const solver::NextMove want = solver::nextMove(screen->board().state().board());
    screen->clickShowHint();
    expectMarkFor(want.move, "hint " + std::to_string(made));
    seconds(0.2f);
    EXPECT_GT(tileScale(want.move.from), rest) << "the tile to move pulses";
    make(want.move);
    ++made;
    EXPECT_EQ(mark(), nullptr) << "the move takes the hint away";
    EXPECT_FLOAT_EQ(tileScale(want.move.kind == solver::Move::Tap ? want.move.from : want.move.to), rest);
  }
  EXPECT_EQ(made, fewest.minMoves);
}

TEST_F(NextMoveHintTest, ABoardTheFrameCannotSettleIsAnsweredFromTheWorker) {
  buildUnlockedAndMoved();
  const solver::NextMove want = solver::nextMove(screen->board().state().board());
  screen->hints().nextMoveWorker().quickStates = 1;
  // The search begun with the last move, and what it kept, are dropped:
  // this one starts with the press.
  screen->hints().nextMoveWorker().forget();
  screen->clickShowHint();
  EXPECT_EQ(mark(), nullptr) << "the frame does not wait for the worker";
  EXPECT_TRUE(screen->hints().nextMoveWorker().pending());
  framesWhileSearching();
  expectMarkFor(want.move, "from the worker");
  // The answer's solution is kept: following it needs no search again.
  EXPECT_GT(screen->hints().nextMoveWorker().keptBoards(), 0u);
}

// A search the frame cannot hold starts with the move, not with the press:
// a player who thinks before pressing finds the answer there at once.
TEST_F(NextMoveHintTest, TheAnswerIsSoughtAsSoonAsTheBoardChanges) {
  buildUnlockedAndMoved();
  // Nothing kept and no search in the frame: only the worker can answer.
  screen->hints().nextMoveWorker().forget();
  screen->hints().nextMoveWorker().quickStates = 1;
  drag(cellCentre(9), cellCentre(13));
  ASSERT_EQ(codes()[13], 12);
  const solver::NextMove want = solver::nextMove(screen->board().state().board());
  framesWhileSearching();
  EXPECT_EQ(mark(), nullptr) << "nothing shows before the press";
  screen->clickShowHint();
  expectMarkFor(want.move, "the same frame as the press");
}

TEST_F(NextMoveHintTest, AMoveOrAnUndoDropsTheHintAndAnAnswerStillComing) {
  buildUnlockedAndMoved();
  screen->clickShowHint();
  ASSERT_NE(mark(), nullptr);
  screen->undoMove();
  EXPECT_EQ(mark(), nullptr) << "an undo is a move too";

  screen->hints().nextMoveWorker().quickStates = 1;
  screen->clickShowHint();
  drag(cellCentre(5), cellCentre(9));
  ASSERT_EQ(codes()[9], 12);
  framesWhileSearching();
  EXPECT_EQ(mark(), nullptr) << "an answer for the board before the move is not shown";
}

TEST_F(NextMoveHintTest, BeforeTheUnlockThePressOnlyOffersTheVideo) {
  screen->readData(421);
  screen->clickShowHint();
  frames(2);
  EXPECT_EQ(mark(), nullptr);
  EXPECT_FALSE(screen->hints().unlocked());
}

TEST_F(NextMoveHintTest, ABoardWithNoWayOnIsToldSoInsteadOfAnArrow) {
  buildUnlockedAndMoved();
  solver::NextMove none;
  none.status = solver::SolveStatus::Unsolvable;
  screen->hints().showNextMove(none);
  frames(2);
  EXPECT_EQ(mark(), nullptr);
  EXPECT_NE(eng::sceneTreeJson().find("No move leads to the finish from this board."), std::string::npos);
}

}  // namespace
