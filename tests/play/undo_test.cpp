// Taking moves back on the play screen: the board returns exactly, tile by
// tile with its star, through the button and both keys; the ball's run and
// a held tile refuse it, and the stored progress never changes.
#include <functional>
#include <string>
#include <vector>

#include "core/progress_rules.h"
#include "dialogs/dialog_win_game.h"
#include "eng/render/label.h"
#include "eng/ui/menu.h"
#include "eng/ui/menu_item.h"
#include "play_fixture.h"
#include "solver/solver.h"

namespace {

using namespace play_test;

// 421: the straight of cell 6 solves the top row once it slides up to cell
// 2; cell 8 is a movable turnable straight, 4 and 11 fixed blocks. The star
// picks take the straights.
const char* kDragBoard = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";

// One cell as compared between boards. Equality is defaulted, so all six fields must match
// exactly, with no tolerance on the position. The sprite is compared by address: an undo that
// built a fresh but identical sprite would count as a different board.
struct CellSnapshot {
  int id, code;
  bool star;
  const StoneBoxModel* sprite;
  eng::Rect picture;
  eng::Vec2 at;
  bool operator==(const CellSnapshot&) const = default;
};

class UndoTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override { return {kDragBoard}; }
  // Tests call this again inside their loops to start from the untouched record. A failed ASSERT
  // in here leaves only this helper, not the calling test.
  void build() {
    screen->readData(421);
    ASSERT_EQ(screen->board().state().cellCount(), 16);
    // The stars stand before anything is compared.
    if (screen->starWorker().pending()) screen->placeStars(screen->starWorker().wait());
  }
  // Cells come in index order, so entry i of two snapshots is the same cell. A cell without a
  // sprite gets null, an empty rectangle and a default position, which makes empty cells compare
  // equal.
  std::vector<CellSnapshot> snapshot() const {
    std::vector<CellSnapshot> cells;
    for (int c = 0; c < screen->board().state().cellCount(); ++c) {
      const core::Tile& t = screen->board().state().tileAt(c);
      const StoneBoxModel* s = tile(c);
      cells.push_back({t.id, t.code, t.star, s, s ? s->getTextureRect() : eng::Rect(), s ? s->getPosition() : eng::Vec2()});
    }
    return cells;
  }
  void tap(int cell) {
    down(cellCentre(cell));
    up(cellCentre(cell));
  }
  // A press and its release, as a keyboard sends them.
  void key(eng::KeyCode code) {
    // Each event gets its own frame, so both are handled before this returns. An undo that
    // answered press and release alike would take back two moves, and the callers' history checks
    // would show it.
    for (auto kind : {eng::InputEvent::Kind::KeyDown, eng::InputEvent::Kind::KeyUp}) {
      eng::InputEvent e{kind};
      e.key = code;
      eng::Director::instance().queueInput(e);
      frames(1);
    }
  }
  // No frame runs in here, so a snapshot taken straight after it sees the board as the activation
  // itself left it.
  void pressUndoButton() {
    ASSERT_NE(screen->menu(), nullptr);
    auto* item = dynamic_cast<eng::MenuItem*>(screen->menu()->getChildByName("button_undo"));
    ASSERT_NE(item, nullptr) << "the bottom bar has its undo button";
    item->activate();
  }
  std::vector<int> storedProgress() const {
    eng::Store& store = eng::Store::instance();
    // The fallback -1 keeps a key that was never written apart from a stored 0, so creating a key
    // also counts as a change.
    return {store.getInt("level_421", -1), store.getInt("level_max", -1), store.getInt("level_dang_choi", -1)};
  }
};

TEST_F(UndoTest, EveryWayOfTakingBackReturnsTheBoardExactlyMoveByMove) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"button", [this] { pressUndoButton(); }},
      {"key U", [this] { key(eng::KeyCode::U); }},
      {"take-back chord", [this] { key(eng::KeyCode::Undo); }},
  };
  for (const auto& [name, undo] : ways) {
    eng::Store::instance().setInt("level_421", 2);
    build();
    ASSERT_TRUE(screen->board().state().tileAt(6).star) << name << ": the moved straight carries a star";
    // Read after the board is built, so that whatever loading the level stores is not blamed on
    // undo.
    const std::vector<int> progress = storedProgress();
    // boards[k] is the board after k moves: entry 0 is the start, and the four steps below bring
    // it to five entries.
    std::vector<std::vector<CellSnapshot>> boards{snapshot()};
    const std::vector<std::function<void()>> play = {
        [&] { drag(cellCentre(6), cellCentre(5)); },  // the starred straight slides left
        [&] { tap(8); },                              // the turnable straight turns
        [&] { drag(cellCentre(5), cellCentre(9)); },  // and the straight goes down
        [&] { tap(8); },                              // the straight turns back: still a move
    };
    for (const auto& step : play) {
      step();
      boards.push_back(snapshot());
      // A step that did nothing would make its undo check pass without proving anything.
      ASSERT_NE(boards.back(), boards[boards.size() - 2]) << name << ": every step changed the board";
    }
    ASSERT_EQ(screen->history().moves().size(), play.size()) << name;
    // With four moves, k runs 3, 2, 1, 0: the first undo must give boards[3] with three moves left
    // in the history, the last one the start board with none.
    for (int k = static_cast<int>(play.size()) - 1; k >= 0; --k) {
      undo();
      EXPECT_EQ(snapshot(), boards[k]) << name << ": back to the board after " << k << " moves";
      EXPECT_EQ(screen->history().moves().size(), static_cast<size_t>(k)) << name;
    }
    // Nothing left to take back: the start board stays.
    undo();
    EXPECT_EQ(snapshot(), boards.front()) << name;
    // Checked before the drag below, because that one solves the board and may store progress of
    // its own.
    EXPECT_EQ(storedProgress(), progress) << name << ": undo never writes progress";
    // The board still plays after the take-backs.
    drag(cellCentre(6), cellCentre(2));
    EXPECT_TRUE(screen->solved()) << name;
  }
}

TEST_F(UndoTest, TheSolvedBoardAndTheBallRunRefuseIt) {
  struct Phase {
    const char* name;
    float after;  // seconds after the solving move
  } phases[] = {{"at the solve", 0}, {"while the ball runs", 1.0f}, {"on the finish", 3.0f}};
  for (const Phase& p : phases) {
    build();
    // Sliding to 7 and back leaves the tiles as they were but puts two moves in the history. With
    // the solving slide there are three, so a refusal cannot be mistaken for having nothing to
    // take back.
    drag(cellCentre(6), cellCentre(7));
    drag(cellCentre(7), cellCentre(6));
    drag(cellCentre(6), cellCentre(2));
    ASSERT_TRUE(screen->solved()) << p.name;
    seconds(p.after);
    // Taken after the wait, so changes made by the ball's run up to here are not counted against
    // undo.
    const std::vector<CellSnapshot> solvedBoard = snapshot();
    const size_t moves = screen->history().moves().size();
    key(eng::KeyCode::U);
    key(eng::KeyCode::Undo);
    // Called directly as well, so the refusal has to hold in the screen's own method and not just
    // in the key handling.
    screen->undoMove();
    EXPECT_EQ(snapshot(), solvedBoard) << p.name;
    EXPECT_EQ(screen->history().moves().size(), moves) << p.name;
    EXPECT_EQ(screen->board().state().board().codes[2], 12) << p.name;
  }
}

TEST_F(UndoTest, AHeldTileKeepsItsBoardUntilItIsLetGo) {
  build();
  drag(cellCentre(6), cellCentre(5));
  down(cellCentre(8));
  move(cellCentre(8) + eng::Vec2(0, 60));
  const std::vector<int> codesHeld = screen->board().state().board().codes;
  key(eng::KeyCode::U);
  EXPECT_EQ(screen->board().state().board().codes, codesHeld);
  EXPECT_EQ(screen->history().moves().size(), 1u);
  up(cellCentre(8) + eng::Vec2(0, 60));
  // A single press must reach the slide. Had pressing and releasing cell 8 recorded a move, this
  // press would take back that one and the straight would still be in cell 5.
  key(eng::KeyCode::U);
  EXPECT_EQ(screen->board().state().board().codes[6], 12) << "let go, the slide is taken back";
  EXPECT_EQ(screen->board().state().board().codes[5], 0);
}

TEST_F(UndoTest, OtherKeysAndAReplayLeaveNothingToTakeBack) {
  build();
  // One move is made first, so there is something a wrong key could take back and something for
  // the replay to clear.
  drag(cellCentre(6), cellCentre(5));
  const std::vector<int> after = screen->board().state().board().codes;
  for (eng::KeyCode other : {eng::KeyCode::Back, eng::KeyCode::Backspace, eng::KeyCode::Other})
    key(other);
  EXPECT_EQ(screen->board().state().board().codes, after);
  screen->replayGame();
  EXPECT_TRUE(screen->history().moves().empty());
}

TEST_F(UndoTest, TheButtonLooksDisabledWheneverThereIsNothingToTakeBack) {
  build();
  auto* item = dynamic_cast<eng::MenuItemLabel*>(screen->menu()->getChildByName("button_undo"));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->getFace(), nullptr);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool usable;
  };
  // The steps run on one board and each starts where the last one ended, so their order matters.
  // The history goes 0, 1, 1 (held), 2 (turned), 1, 0, 1, 0 (replayed), then 1 with the solving
  // slide, where the button must look disabled although a move is recorded.
  const Step steps[] = {
      {"a fresh board", [] {}, false},
      {"after a slide", [&] { drag(cellCentre(6), cellCentre(7)); }, true},
      {"while a tile is held", [&] { down(cellCentre(8)); }, true},
      {"let go as a turn", [&] { up(cellCentre(8)); }, true},
      {"one move taken back", [&] { key(eng::KeyCode::U); }, true},
      {"all taken back", [&] { key(eng::KeyCode::U); }, false},
      {"moved again", [&] { drag(cellCentre(6), cellCentre(7)); }, true},
      {"replayed", [&] { screen->replayGame(); frames(2); }, false},
      {"solved", [&] { drag(cellCentre(6), cellCentre(2)); }, false},
      {"while the ball runs", [&] { seconds(1.0f); }, false},
      {"on the finish", [&] { seconds(3.0f); }, false},
  };
  // The item is looked up once before the loop, so the replay has to keep the same button; its
  // face is fetched anew after each step.
  for (const Step& step : steps) {
    step.act();
    const eng::Node* face = item->getFace();
    EXPECT_EQ(item->isEnabled(), step.usable) << step.name;
    EXPECT_EQ(face->getOpacity(), step.usable ? 255 : PlayScreen::kDimmedOpacity) << step.name;
    EXPECT_EQ(face->getColor(), step.usable ? eng::Color3B{} : PlayScreen::kDimmedColor) << step.name;
  }
}

TEST_F(UndoTest, TheCounterFollowsTheMovesAndTheDialogSetsThemAgainstTheSolversBest) {
  build();
  const solver::SolveResult solved = solver::solve(screen->board().state().board());
  ASSERT_EQ(solved.status, solver::SolveStatus::Solved);
  const std::string best = std::to_string(solved.minMoves);
  // The board's counter carries the par once the star search has found it.
  auto counter = [&best](const std::string& moves) { return "Moves: " + moves + " (par " + best + ")"; };
  struct Case {
    int stored;  // kNoFewestMoves: a store from before the key
    bool roundabout;  // three moves, one of them taken back, before the solving one
    // Roundabout trace: 6 to 7 and back counts 2, the undo makes it 1 with the straight in cell 7
    // again, sliding back makes 2, and the solving slide 3.
    const char* moves;
    // The stored fewest afterwards: 10 is beaten by 3, while 2 stays because 3 is worse. A
    // negative value such as -5 counts as no record and is replaced by 3.
    const char* fewest;
  } cases[] = {{core::kNoFewestMoves, true, "3", "3"},
               {10, true, "3", "3"},
               {2, true, "3", "2"},
               {-5, true, "3", "3"},
               {core::kNoFewestMoves, false, "1", "1"},
               {7, false, "1", "1"}};
  eng::Store& store = eng::Store::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.roundabout ? " roundabout" : " straight"));
    // The store is shared by all cases, so both keys are cleared; otherwise the previous case's
    // result would decide this one.
    store.remove("moves_421");
    store.remove("best_moves_421");
    if (c.stored != core::kNoFewestMoves) store.setInt("moves_421", c.stored);
    store.setInt("level_421", 1);
    build();
    ASSERT_NE(screen->moveCountLabel(), nullptr);
    // The par is already there at zero moves because build() waits for a pending star search.
    EXPECT_EQ(screen->moveCountLabel()->getString(), counter("0"));
    if (c.roundabout) {
      drag(cellCentre(6), cellCentre(7));
      drag(cellCentre(7), cellCentre(6));
      EXPECT_EQ(screen->moveCountLabel()->getString(), counter("2"));
      key(eng::KeyCode::U);
      EXPECT_EQ(screen->moveCountLabel()->getString(), counter("1")) << "a move taken back is not counted";
      drag(cellCentre(7), cellCentre(6));
    }
    drag(cellCentre(6), cellCentre(2));
    ASSERT_TRUE(screen->solved());
    EXPECT_EQ(screen->moveCountLabel()->getString(), counter(c.moves));
    // The fallback -99 matches no expected value, so a key that was not written fails here.
    EXPECT_EQ(std::to_string(store.getInt("moves_421", -99)), c.fewest);
    EXPECT_EQ(store.getInt("best_moves_421", -99), solved.minMoves) << "the solver's best is kept beside it";
    // The stars keep their own key.
    for (int i = 0; i < 60 * 10 && !screen->ballRun().inFinish(); ++i) frames(1);
    ASSERT_TRUE(screen->ballRun().inFinish());
    EXPECT_GE(store.getInt("level_421", 0), 1);
    down({490, -300});
    up({490, -300});
    auto* dialog = dialogOf<DialogWinGame>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->movesLine, nullptr);
    EXPECT_EQ(dialog->movesLine->getString(), std::string("Moves: ") + c.moves + " (par " + best + ")")
        << "par is the solver's fewest, not the player's";
    dialog->dismiss();
  }
}

TEST_F(UndoTest, TheDialogLineLeavesOutABestNotKnown) {
  struct Case {
    // Zero is a known best and is shown; only the -1 case drops the par from the line.
    int best;
    const char* want;
  } cases[] = {{4, "Moves: 9 (par 4)"}, {0, "Moves: 9 (par 0)"}, {-1, "Moves: 9"}};
  for (const Case& c : cases) {
    eng::RefPtr<DialogWinGame> dialog(DialogWinGame::create(421, 0, 0, false, [](int, bool, bool) {}));
    ASSERT_NE(dialog.get(), nullptr);
    dialog->showMoves(9, c.best);
    EXPECT_EQ(dialog->movesLine->getString(), c.want) << c.best;
  }
}

}  // namespace
