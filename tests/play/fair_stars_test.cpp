// Every star the play screen places can be won: for packaged levels and
// several seeds, a search of the test's own finds moves whose finished route
// passes every starred tile; played through the screen, they store as many
// stars as were placed, three on each of these levels.
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <unordered_map>

#include "core/route_walk.h"
#include "dialogs/dialog_win_game.h"
#include "play_fixture.h"
#include "solver/moves.h"
#include "solver/solver.h"

namespace {

using namespace play_test;

// A board with where its starred tiles stand, as one key.
struct Spot {
  core::Board board;
  std::vector<int> stars;
  std::string key() const {
    std::string k(board.codes.begin(), board.codes.end());
    for (int s : stars) k.push_back(static_cast<char>(s));
    return k;
  }
};

bool passesAll(const core::RouteCheck& check, const std::vector<int>& stars) {
  const std::vector<int> route = check.cells();
  for (int s : stars)
    if (std::find(route.begin() + 1, route.end(), s) == route.end()) return false;
  return true;
}

// The fewest moves to a joined track through every starred tile. A joined
// track ends the level, so the search never moves on from one.
std::vector<solver::Move> movesThroughStars(const core::Board& board, const std::vector<int>& stars,
                                            size_t maxStates, bool& found) {
  found = false;
  std::unordered_map<std::string, std::pair<std::string, solver::Move>> from;
  std::deque<Spot> open{{board, stars}};
  const std::string first = open.front().key();
  from[first] = {"", {}};
  while (!open.empty() && from.size() < maxStates) {
    Spot at = std::move(open.front());
    open.pop_front();
    const std::string atKey = at.key();
    for (const solver::Move& m : solver::legalMoves(at.board)) {
      Spot next = at;
      if (!solver::applyMove(next.board, m)) continue;
      for (int& s : next.stars)
        if (m.kind == solver::Move::Slide && s == m.from) s = m.to;
      const std::string key = next.key();
      if (!from.emplace(key, std::make_pair(atKey, m)).second) continue;
      const core::RouteCheck check = core::checkFinishGame(next.board);
      if (check.solved && passesAll(check, next.stars)) {
        std::vector<solver::Move> path;
        for (std::string k = key; k != first; k = from[k].first) path.insert(path.begin(), from[k].second);
        found = true;
        return path;
      }
      if (!check.solved) open.push_back(std::move(next));
    }
  }
  return {};
}

class FairStarsTest : public PlayTest {
 protected:
  void playMove(const solver::Move& m) {
    if (m.kind == solver::Move::Tap) {
      down(cellCentre(m.from));
      up(cellCentre(m.from));
    } else {
      drag(cellCentre(m.from), cellCentre(m.to));
    }
  }
  DialogWinGame* untilWinDialog() {
    for (int i = 0; i < 60 * 20; ++i) {
      if (DialogWinGame* d = dialogOf<DialogWinGame>()) return d;
      frames(1);
    }
    return nullptr;
  }
};

TEST_F(FairStarsTest, EveryPlacedStarIsWonOnARouteThroughThemAll) {
  for (int level : {1, 2, 3, 7, 20, 33, 64, 99, 141, 180, 256, 301, 377, 419}) {
    for (uint32_t seed : {1u, 77u, 2026u, 31337u}) {
      SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
      eng::Store::instance().setInt("level_" + std::to_string(level), 0);
      eng::seedSharedRandom(seed);
      screen->readData(level);
      frames(1);
      ASSERT_TRUE(screen->board().state().hasBoard());
      ASSERT_FALSE(screen->starWorker().pending());
      std::vector<int> starred;
      for (int cell = 0; cell < screen->board().state().cellCount(); ++cell)
        if (screen->board().state().tileAt(cell).star) starred.push_back(cell);
      EXPECT_EQ(starred.size(), 3u);

      bool found = false;
      const std::vector<solver::Move> moves = movesThroughStars(screen->board().state().board(), starred, 3000000, found);
      ASSERT_TRUE(found) << "no finished route passes every starred tile";
      for (const solver::Move& m : moves) {
        ASSERT_FALSE(screen->controlsLocked()) << solver::describeMove(m);
        playMove(m);
      }
      DialogWinGame* win = untilWinDialog();
      ASSERT_NE(win, nullptr) << "the moves did not finish the level";
      EXPECT_EQ(win->stars, static_cast<int>(starred.size()));
      EXPECT_EQ(eng::Store::instance().getInt("level_" + std::to_string(level), 0), static_cast<int>(starred.size()));
      win->dismiss();
      frames(2);
    }
  }
}

std::vector<bool> starFlags(const core::PlayState& state) {
  std::vector<bool> flags;
  for (int cell = 0; cell < state.cellCount(); ++cell) flags.push_back(state.tileAt(cell).star);
  return flags;
}

// A search too long for a frame runs on the worker: the board is playable at
// once, and the stars it brings are those a quick search gives, in place
// before the first move, whether they come between frames or at the touch.
TEST_F(FairStarsTest, StarsFromTheWorkerMatchAndStandBeforeTheFirstMove) {
  for (int level : {2, 141}) {
    SCOPED_TRACE("level " + std::to_string(level));
    eng::seedSharedRandom(5);
    screen->readData(level);
    ASSERT_FALSE(screen->starWorker().pending());
    const std::vector<bool> quick = starFlags(screen->board().state());
    ASSERT_EQ(std::count(quick.begin(), quick.end(), true), 3);

    screen->starWorker().quickStates = 1;
    eng::seedSharedRandom(5);
    screen->readData(level);
    EXPECT_TRUE(screen->starWorker().pending());
    // The search runs on a real thread: frames go on until it is done, however
    // busy the machine is (a bound only keeps a broken worker from hanging).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (screen->starWorker().pending() && std::chrono::steady_clock::now() < giveUp) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(screen->starWorker().pending());
    EXPECT_EQ(starFlags(screen->board().state()), quick) << "stars placed between frames";
    for (int cell = 0; cell < screen->board().state().cellCount(); ++cell)
      EXPECT_EQ(tile(cell)->star() != nullptr, static_cast<bool>(quick[cell])) << "drawn star of cell " << cell;

    eng::seedSharedRandom(5);
    screen->readData(level);
    ASSERT_TRUE(screen->starWorker().pending());
    down(cellCentre(0));
    EXPECT_FALSE(screen->starWorker().pending());
    EXPECT_EQ(starFlags(screen->board().state()), quick) << "stars placed at the first touch";
    up(cellCentre(0));
    screen->starWorker().quickStates = StarWorker::kQuickStates;
  }
}

// Without threads the stars' search runs a few milliseconds at each frame,
// and a touch that comes first must not hold the frame to its end: it is
// kept, and once the stars stand the move lands as it would have at once.
TEST_F(FairStarsTest, InSlicesATouchBeforeTheStarsIsKeptAndLandsOnceTheyStand) {
  // Far more states than one slice meets, so the search is still on at the touch.
  const int level = 372;
  const auto untilStars = [&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (screen->starWorker().pending() && std::chrono::steady_clock::now() < giveUp) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(screen->starWorker().pending());
  };
  // The stars from the worker thread, and the first move played after them.
  eng::seedSharedRandom(5);
  screen->readData(level);
  untilStars();
  const core::Board start = screen->board().state().board();
  const solver::Move first = solver::solve(start).moves.at(0);
  playMove(first);
  const core::Board moved = screen->board().state().board();
  const std::vector<bool> starsMoved = starFlags(screen->board().state());
  ASSERT_NE(moved.codes, start.codes);

  screen->starWorker().quickStates = 1;
  screen->starWorker().runInSlices(true);
  eng::seedSharedRandom(5);
  screen->readData(level);
  ASSERT_TRUE(screen->starWorker().pending());
  // The whole gesture inside one frame, as a quick hand on a slow page: the
  // search has had one slice since, far too few for it.
  const eng::Vec2 from = cellCentre(first.from), to = first.kind == solver::Move::Tap ? from : cellCentre(first.to);
  eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchDown, 0, onScreen(from)});
  for (int i = 1; i <= 20; ++i)
    eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchMove, 0, onScreen(from + (to - from) * (i / 20.0f))});
  eng::Director::instance().queueInput({eng::InputEvent::Kind::TouchUp, 0, onScreen(to)});
  frames(1);
  EXPECT_TRUE(screen->starWorker().pending()) << "the touch waited for the whole search";
  EXPECT_EQ(screen->board().state().board().codes, start.codes) << "a move landed before the stars";
  untilStars();
  EXPECT_EQ(screen->board().state().board().codes, moved.codes) << "the kept move did not land";
  EXPECT_EQ(starFlags(screen->board().state()), starsMoved) << "stars not placed before the kept move";
  screen->starWorker().quickStates = StarWorker::kQuickStates;
  screen->starWorker().runInSlices(false);
}

}  // namespace
