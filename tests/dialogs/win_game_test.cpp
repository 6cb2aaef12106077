// The level-complete dialog: the rating word, the stars, the opening
// sequence and what each way out asks of the play screen.
#include <limits>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/dialog_win_game.h"

namespace {

using dialog_test::DialogTest;

// Records what the dialog asks for as lines in events, so a test can compare both the requests and
// their order with what the base fixture logs there.
class WinGameTest : public DialogTest {
 protected:
  DialogWinGame* open(int level, int stars, float ms, bool lastOfPage) {
    // Stands in for the play screen's loading. A flag that is false leaves its word out: (21,
    // true, true) becomes "load 21 ui play" and (6, false, true) becomes "load 6 play".
    DialogWinGame* d = DialogWinGame::create(level, stars, ms, lastOfPage, [this](int n, bool showUi, bool play) {
      events.push_back("load " + std::to_string(n) + (showUi ? " ui" : "") + (play ? " play" : ""));
    });
    // The win sound starts only once the dialog is on screen, so a frame has to pass before
    // winSound can be read.
    d->show();
    frames(1);
    return d;
  }
  // Takes the first label among the panel's direct children, so it depends on the title being
  // added before any other label there. Null when the panel has none.
  static const eng::Label* title(const DialogWinGame* d) {
    for (const eng::Node* c : d->panel->getChildren())
      if (auto* l = dynamic_cast<const eng::Label*>(c)) return l;
    return nullptr;
  }
};

TEST_F(WinGameTest, RatingWordFollowsTheStarsAndTheMovesAgainstParNeverTheTime) {
  const eng::Rect top = DialogWinGame::kWordTop, middle = DialogWinGame::kWordMiddle,
                  plain = DialogWinGame::kWordPlain;
  // Three stars start at the middle word and two at the plain one; being in par lifts either by
  // one step. One star or none stays plain even in par, and a par of -1 lifts nothing.
  struct Case {
    int stars, moves, par;
    eng::Rect word;
  } cases[] = {
      {3, 1, 1, top},      // three stars in par
      {3, 4, 4, top},      {3, 5, 4, middle},  // three stars over par
      {2, 4, 4, middle},   // two stars in par
      {2, 5, 4, plain},    {1, 1, 1, plain},   {0, 1, 1, plain},
      {3, 3, -1, middle},  // par not known: never in par
      {2, 3, -1, plain},   {1, 9, 2, plain},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.stars) + " stars, " + std::to_string(c.moves) + " moves, par " +
                             std::to_string(c.par);
    EXPECT_EQ(DialogWinGame::ratingWordRect(c.stars, c.moves, c.par), c.word) << what;
    // However long the play took, the dialog shows the same word.
    for (float ms : {500.0f, 11999.0f, 12000.0f, 20000.0f, 600000.0f}) {
      // The word is checked twice, from the static rule and from the sprite. Moves and par reach
      // the dialog only through showMoves, so it has to be called before the sprite is read.
      DialogWinGame* d = DialogWinGame::create(3, c.stars, ms, false);
      d->showMoves(c.moves, c.par);
      EXPECT_EQ(rectOf(d->ratingWord), c.word) << what << " in " << ms << " ms";
    }
  }
}

TEST_F(WinGameTest, ShowsTheStarsOfTheRun) {
  for (int stars = 0; stars <= 3; ++stars) {
    DialogWinGame* d = DialogWinGame::create(9, stars, 30000, false);
    for (int k = 0; k < 3; ++k) {
      // Stars fill from index 0 upwards: with two stars, 0 and 1 are full and 2 is empty.
      EXPECT_EQ(rectOf(d->starSprites[k]), k < stars ? DialogWinGame::kStarFull : DialogWinGame::kStarEmpty)
          << stars << " stars, star " << k;
    }
    EXPECT_EQ(d->starSprites[0]->getPosition(), eng::Vec2(135, 655));
    EXPECT_EQ(d->starSprites[2]->getPosition(), eng::Vec2(635, 655));
  }
}

TEST_F(WinGameTest, OpensWithTheWinSoundAndTheRatingWordGrowingIn) {
  DialogWinGame* d = DialogWinGame::create(7, 3, 9000, false);
  ASSERT_NE(title(d), nullptr);
  EXPECT_EQ(title(d)->getString(), "LEVEL 7");
  // Creating the dialog already logs this line, before show(), which is why the other tests clear
  // events once it is open.
  EXPECT_EQ(events, std::vector<std::string>{"logFIREventSelectContent Level 7"});
  EXPECT_EQ(d->getPosition(), eng::Vec2(540, 960));
  EXPECT_EQ(d->getContentSize(), eng::Size(771, 875));
  EXPECT_EQ(d->ratingWord->getOpacity(), 0);
  EXPECT_TRUE(sound.calls.empty()) << "no sound before it is on screen";

  d->show();
  frames(1);
  EXPECT_EQ(sound.calls, std::vector<std::string>{"play highscore.mp3"});
  EXPECT_EQ(d->winSound, sound.lastId);
  EXPECT_TRUE(dimmed());
  EXPECT_EQ(screen->disabled, 1);

  // The checks follow one animation by elapsed time: at about 0.35 s the word is half faded in and
  // still growing, at 0.7 s it is opaque and near its peak of 1.3, and by 1.45 s it has settled at
  // 1.
  seconds(0.35f);
  EXPECT_GT(d->ratingWord->getOpacity(), 0);
  EXPECT_LT(d->ratingWord->getOpacity(), 255);
  EXPECT_GT(d->ratingWord->getScale(), 1.0f);
  EXPECT_LT(d->ratingWord->getScale(), 1.3f);
  seconds(0.35f);
  EXPECT_EQ(d->ratingWord->getOpacity(), 255);
  EXPECT_NEAR(d->ratingWord->getScale(), 1.3f, 0.02f);
  seconds(0.75f);
  EXPECT_FLOAT_EQ(d->ratingWord->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(d->ratingWord->getScaleY(), 1.0f);
}

TEST_F(WinGameTest, NextLevelLoadsTheFollowingLevelAndCountsTowardsTheRating) {
  // The last level of a page also asks for the UI. At the largest int, adding one would overflow,
  // so the same number is expected again.
  struct Case {
    int level;
    bool lastOfPage;
    const char* load;
  } cases[] = {{5, false, "load 6 play"},
               {20, true, "load 21 ui play"},
               {420, true, "load 421 ui play"},
               {std::numeric_limits<int>::max(), false, "load 2147483647 play"}};  // no level after the top
  for (const Case& c : cases) {
    events.clear();
    sound.calls.clear();
    DialogWinGame* d = open(c.level, 2, 15000, c.lastOfPage);
    events.clear();  // the analytics line
    // Read before the tap, because the tap closes the dialog; the id is needed to recognise the
    // matching stop call.
    unsigned win = d->winSound;
    tapOn(d->nextButton);
    // Comparing the whole list also fixes the order: the load is requested before the win is
    // counted.
    EXPECT_EQ(events, (std::vector<std::string>{c.load, "confirm 1"})) << "level " << c.level;
    EXPECT_EQ(sound.calls,
              (std::vector<std::string>{"play highscore.mp3", "play click_button.mp3", "stop " + std::to_string(win)}));
    EXPECT_FALSE(shown(d));
    EXPECT_FALSE(dimmed());
  }
}

TEST_F(WinGameTest, LoadsThroughThePlayScreenByDefault) {
  // With no callback given, the request goes to the play screen's own getLinkData, with the same
  // number and flags the callback would receive.
  DialogWinGame* d = DialogWinGame::create(20, 3, 8000, true);
  d->show();
  frames(1);
  events.clear();
  tapOn(d->nextButton);
  EXPECT_EQ(events, (std::vector<std::string>{"play screen getLinkData(21, true, true)", "confirm 1"}));
}

TEST_F(WinGameTest, ReplayLoadsTheSameLevelWithoutCounting) {
  DialogWinGame* d = open(40, 1, 30000, true);
  events.clear();
  unsigned win = d->winSound;
  tapOn(d->replayButton);
  // Comparing the whole list proves that no "confirm" line follows. The UI flag still comes from
  // lastOfPage, although the level number stays the same.
  EXPECT_EQ(events, std::vector<std::string>{"load 40 ui play"});
  EXPECT_EQ(sound.count("play click_button.mp3"), 1);
  EXPECT_EQ(sound.count("stop " + std::to_string(win)), 1);
  EXPECT_FALSE(shown(d));
}

// N and R are the buttons' own keys; Enter is the next-level button, the
// focus moves to replay.
TEST_F(WinGameTest, KeysAnswerTheDialog) {
  using K = eng::KeyCode;
  // Enter works without any Tab before it, while reaching replay takes two.
  struct Case {
    std::vector<K> keys;
    const char* load;
  } cases[] = {
      {{K::Next}, "load 4 play"},
      {{K::Replay}, "load 3 play"},
      {{K::Enter}, "load 4 play"},
      {{K::Tab, K::Tab, K::Enter}, "load 3 play"},
  };
  for (const Case& c : cases) {
    DialogWinGame* d = open(3, 3, 5000, false);
    events.clear();
    for (K k : c.keys) press(k);
    EXPECT_FALSE(shown(d)) << c.load;
    // Fatal, because front() on an empty list is undefined. Only the first event is compared, so
    // these cases cover the load and not the count after it.
    ASSERT_FALSE(events.empty()) << c.load;
    EXPECT_EQ(events.front(), c.load);
  }
}

// The back key never leaves a solved board behind: it is the next-level
// button, load, count and all.
TEST_F(WinGameTest, BackKeyGoesOnToTheNextLevel) {
  struct Case {
    int level;
    bool lastOfPage;
    const char* load;
  } cases[] = {{3, false, "load 4 play"}, {20, true, "load 21 ui play"}};
  for (const Case& c : cases) {
    // The sounds of the previous case would otherwise stay in the list, which is compared as a
    // whole below.
    sound.calls.clear();
    DialogWinGame* d = open(c.level, 3, 5000, c.lastOfPage);
    events.clear();
    unsigned win = d->winSound;
    key(eng::KeyCode::Backspace);  // not the back key
    EXPECT_TRUE(shown(d)) << c.level;
    EXPECT_TRUE(events.empty()) << c.level;
    key(eng::KeyCode::Back);
    EXPECT_FALSE(shown(d)) << c.level;
    EXPECT_EQ(events, (std::vector<std::string>{c.load, "confirm 1"})) << c.level;
    EXPECT_EQ(sound.calls,
              (std::vector<std::string>{"play highscore.mp3", "play click_button.mp3", "stop " + std::to_string(win)}))
        << c.level;
  }
}

TEST_F(WinGameTest, TapsOutsideThePanelDoNothing) {
  DialogWinGame* d = open(3, 3, 5000, false);
  events.clear();
  // Centred on y 960 and 875 high, the dialog reaches from about 522 to 1398, so this tap falls
  // below it and the next one above it.
  tap({540, 100});
  tap({540, 1850});
  tap({540, 960});  // on the panel between the buttons
  EXPECT_TRUE(shown(d));
  EXPECT_TRUE(events.empty());
  // Counts the click alone, since opening the dialog has already played the win sound.
  EXPECT_EQ(sound.count("play click_button.mp3"), 0);
}

}  // namespace
