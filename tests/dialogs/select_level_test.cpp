// The level list: which page opens, how far paging goes, what the cells
// show, and what tapping a cell, outside the panel or the back key does.
#include <cstdio>
#include <string>

#include "dialog_fixture.h"
#include "dialogs/dialog_select_level.h"

namespace {

using dialog_test::DialogTest;

// Sets up progress in the store, opens the level list and reads the outcome from the dialog's own
// nodes, from toasts and from the events list. level_max is the current level: those below it are
// completed, those above it locked. level_dang_choi decides which page opens. Pages count from 0
// and hold 20 levels, so page p starts at level 20p + 1 and level n sits in cell (n - 1) % 20.
// Progress has to be written before the dialog is created, because the cells are filled then.
const eng::Rect kCurrent{772, 491, 186, 190};
// The tests recognise a cell's state by the part of the picture sheet its face shows.
const eng::Rect kDone{1148, 491, 188, 192};
const eng::Rect kLocked{960, 491, 186, 190};
const eng::Rect kStarFull{1336, 488, 45, 45};
const eng::Rect kStarEmpty{1379, 488, 45, 45};

class SelectLevelTest : public DialogTest {
 protected:
  void progress(int levelMax, int playing) {
    eng::Store::instance().setInt("level_max", levelMax);
    eng::Store::instance().setInt("level_dang_choi", playing);
  }
  void stars(int level, int n) { eng::Store::instance().setInt("level_" + std::to_string(level), n); }
  void storePage(int p) {
    char name[32];
    std::snprintf(name, sizeof name, "page_%d.txt", p);
    // An empty list is enough, because these tests depend on the file being there and not on its
    // levels.
    ASSERT_TRUE(eng::Files::instance().writeText(dir / name, "{\"list\":[]}"));
  }
  DialogSelectLevel* open() {
    // This callback stands in for the default start through the play screen, so a started level
    // shows up as "start n".
    DialogSelectLevel* d = DialogSelectLevel::create([this](int n) { events.push_back("start " + std::to_string(n)); });
    d->show();
    seconds(0.3f);  // slid in
    return d;
  }
  static const eng::Node* face(const eng::Node* cell) { return cell->getChildByTag(DialogSelectLevel::kCellTag); }
  static std::string number(const eng::Node* cell) {
    auto* l = dynamic_cast<const eng::Label*>(cell->getChildByTag(DialogSelectLevel::kNumberTag));
    // A missing label gives "?", which fails the comparison instead of following a null pointer.
    return l ? l->getString() : "?";
  }
  // Full stars shown on a cell, or -1 without a star container.
  static int fullStars(const eng::Node* cell) {
    const eng::Node* box = cell->getChildByTag(DialogSelectLevel::kStarsTag);
    // Kept apart from 0, which means a box with three empty stars.
    if (!box) return -1;
    int full = 0;
    for (const eng::Node* s : box->getChildren()) {
      eng::Rect r = rectOf(s);
      // Any other picture fails here instead of passing as an empty star.
      EXPECT_TRUE(r == kStarFull || r == kStarEmpty);
      full += r == kStarFull;
    }
    EXPECT_EQ(box->getChildrenCount(), 3u);
    return full;
  }
};

TEST_F(SelectLevelTest, FreshProgressShowsLevelOneCurrentAndTheRestLocked) {
  // Nothing is stored beforehand, so this covers the defaults of a first start.
  DialogSelectLevel* d = open();
  EXPECT_EQ(d->getPosition(), eng::Vec2(540, 960));
  ASSERT_EQ(d->cells.size(), 20u);
  EXPECT_EQ(d->page, 0);
  EXPECT_EQ(rectOf(face(d->cells[0])), kCurrent);
  EXPECT_EQ(fullStars(d->cells[0]), -1);
  for (int i = 1; i < 20; ++i) {
    EXPECT_EQ(rectOf(face(d->cells[i])), kLocked) << "cell " << i + 1;
    EXPECT_EQ(number(d->cells[i]), std::to_string(i + 1));
    EXPECT_EQ(fullStars(d->cells[i]), -1);
  }
  // Reading order: four columns, five rows from the top.
  EXPECT_EQ(d->cells[0]->getPosition(), eng::Vec2(125, 1375));
  // Columns are 250 apart, 125 + 3 * 250 = 875, and rows 240 apart, 1375 - 4 * 240 = 415.
  EXPECT_EQ(d->cells[3]->getPosition(), eng::Vec2(875, 1375));
  EXPECT_EQ(d->cells[19]->getPosition(), eng::Vec2(875, 415));
  EXPECT_FALSE(d->backButton->isVisible());
  EXPECT_TRUE(d->nextButton->isVisible());
}

TEST_F(SelectLevelTest, OpensOnThePageOfTheLevelBeingPlayed) {
  struct Case {
    // The page is (playing - 1) / 20, so 20 still gives 0 and 21 gives 1; the pairs sit on both
    // sides of these steps.
    int playing, page;
  } cases[] = {{1, 0}, {20, 0}, {21, 1}, {40, 1}, {41, 2}, {421, 21}};
  for (const Case& c : cases) {
    progress(500, c.playing);
    DialogSelectLevel* d = DialogSelectLevel::create();
    EXPECT_EQ(d->page, c.page) << "playing " << c.playing;
    EXPECT_EQ(d->pageLimit, c.page + 1);
    EXPECT_EQ(number(d->cells[0]), std::to_string(20 * c.page + 1));
    EXPECT_EQ(d->backButton->isVisible(), c.page >= 1);
  }
}

TEST_F(SelectLevelTest, PagingStopsOnePageAfterThePagePlayed) {
  // Level 5 opens page 0 and so sets the limit to page 1, although level_max is on page 1 as well
  // and leaves further pages locked.
  progress(30, 5);
  DialogSelectLevel* d = open();
  tapOn(d->nextButton);
  EXPECT_EQ(d->page, 1);
  EXPECT_EQ(number(d->cells[0]), "21");
  EXPECT_EQ(rectOf(face(d->cells[9])), kCurrent);  // level 30
  EXPECT_FALSE(d->nextButton->isVisible()) << "page 2 is past the limit";
  EXPECT_TRUE(d->backButton->isVisible());
  EXPECT_TRUE(d->nextShade->isVisible());  // the shade shows where the button went

  tapOn(d->backButton);
  EXPECT_EQ(d->page, 0);
  EXPECT_EQ(number(d->cells[0]), "1");
  EXPECT_FALSE(d->backButton->isVisible());
  EXPECT_TRUE(d->nextButton->isVisible());

  // Called directly because the button is hidden here; the page must stop at 0.
  d->backPage();  // already on the first page
  EXPECT_EQ(d->page, 0);
  EXPECT_FALSE(d->backButton->isVisible());
  EXPECT_TRUE(d->nextButton->isVisible());
  // Two taps and the direct call: backPage plays the click even when there is no page to go back
  // to.
  EXPECT_EQ(sound.count("play click_button.mp3"), 3);
}

TEST_F(SelectLevelTest, PagesPastThePackagedOnesNeedTheirStoredFile) {
  progress(500, 421);  // page 21, limit 22
  DialogSelectLevel* d = DialogSelectLevel::create();
  // Pages 0 to 20 need no file. Pages 21 and 22 do, and 23 is refused even with one because it is
  // past the limit. The order matters, since a stored file stays for the following rows: 22 is
  // tried without its file first.
  struct Case {
    int page;
    bool stored, allowed;
  } cases[] = {{0, false, true}, {20, false, true}, {21, false, false}, {22, false, false},
               {22, true, true}, {23, true, false}};
  for (const Case& c : cases) {
    if (c.stored) storePage(c.page);
    EXPECT_EQ(d->checkPageNext(c.page), c.allowed) << "page " << c.page << (c.stored ? " stored" : "");
  }
  // checkPageNext looks for the file at each call, but the button keeps the state it got when the
  // page was filled.
  EXPECT_FALSE(d->nextButton->isVisible()) << "built before page 22 was stored";
}

TEST_F(SelectLevelTest, CompletedCellsShowTheirStoredStars) {
  // Levels 1 to 5 are completed whatever their stars, so a stored 0 and a missing value both show
  // a box of empty stars.
  progress(6, 1);
  stars(1, 2);
  stars(2, 0);
  stars(3, 3);
  stars(4, 1);
  // level 5 has no stored stars
  DialogSelectLevel* d = open();
  const int expected[] = {2, 0, 3, 1, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rectOf(face(d->cells[i])), kDone) << "cell " << i + 1;
    EXPECT_EQ(fullStars(d->cells[i]), expected[i]) << "cell " << i + 1;
    // The number moves up to make room for the stars.
    eng::Vec2 at = d->cells[i]->getChildByTag(DialogSelectLevel::kNumberTag)->getPosition();
    // 94, 96 is the middle of the 188 by 192 completed face, raised by 30. The current face is 186
    // by 190, and its number stays in the middle at 93, 95.
    EXPECT_EQ(at, eng::Vec2(94, 96 + 30));
  }
  EXPECT_EQ(rectOf(face(d->cells[5])), kCurrent);
  EXPECT_EQ(d->cells[5]->getChildByTag(DialogSelectLevel::kNumberTag)->getPosition(), eng::Vec2(93, 95));
  EXPECT_EQ(rectOf(face(d->cells[6])), kLocked);
}

TEST_F(SelectLevelTest, PagingRefillsTheSameCellsAndDropsStaleStars) {
  progress(25, 21);  // page 1; page 0 all completed
  // n % 4 runs through 0 to 3, so neighbouring cells differ and a star count left from another
  // page is noticed.
  for (int n = 1; n <= 24; ++n) stars(n, n % 4);
  DialogSelectLevel* d = open();
  eng::MenuItemLabel* first = d->cells[0];
  EXPECT_EQ(number(first), "21");
  EXPECT_EQ(fullStars(d->cells[3]), 0);   // level 24
  EXPECT_EQ(fullStars(d->cells[4]), -1);  // level 25 is current
  tapOn(d->backButton);
  // Same pointer as before paging: cells are refilled and not rebuilt, so whatever a page adds to
  // a cell must be taken off again.
  EXPECT_EQ(d->cells[0], first);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(fullStars(d->cells[i]), (i + 1) % 4) << "level " << i + 1;
  tapOn(d->nextButton);
  // Cell 4 has just shown level 5 with one star and now shows level 25, which is current and has
  // no box.
  EXPECT_EQ(fullStars(d->cells[4]), -1) << "the star box of level 5 stays behind";
  EXPECT_EQ(fullStars(d->cells[10]), -1);
  EXPECT_EQ(rectOf(face(d->cells[10])), kLocked);
}

TEST_F(SelectLevelTest, LockedLevelShowsAToastAndStaysOpen) {
  progress(5, 1);
  DialogSelectLevel* d = open();
  tapOn(d->cells[6]);  // level 7
  // The toast names the current level, 5, and not the tapped one.
  EXPECT_EQ(toasts(), std::vector<std::string>{"Please play through level 5"});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sound.count("play click_button.mp3"), 1);
  seconds(1);
  EXPECT_TRUE(shown(d));
  EXPECT_EQ(d->getPosition(), eng::Vec2(540, 960));
  seconds(1.7f);  // 2 s plus the fades
  EXPECT_TRUE(toasts().empty());
}

TEST_F(SelectLevelTest, EarlierLevelSlidesOutAndStartsIt) {
  progress(5, 4);
  DialogSelectLevel* d = open();
  // Holds the dialog past its removal, so that its position can still be read.
  eng::RefPtr<DialogSelectLevel> keep(d);
  tapOn(d->cells[1]);
  // The start is reported at the tap, before the slide has ended.
  EXPECT_EQ(events, std::vector<std::string>{"start 2"});
  EXPECT_TRUE(shown(d));  // still sliding
  seconds(0.3f);
  // One screen width, 1080, to the left of 540.
  EXPECT_EQ(d->getPosition(), eng::Vec2(-540, 960));
  EXPECT_FALSE(shown(d));
  EXPECT_FALSE(dimmed());
  EXPECT_GE(screen->enabled, 1);
}

TEST_F(SelectLevelTest, CurrentLevelStartsOnlyWhenItsPageIsAtHand) {
  struct Case {
    // Level 420 is on page 419 / 20 = 20, which needs no file; level 425 is on page 424 / 20 = 21,
    // which does. The row without the file comes first because a stored page remains for later
    // rows.
    int levelMax;
    bool stored;
    bool starts;
  } cases[] = {{5, false, true}, {420, false, true}, {425, false, false}, {425, true, true}};
  for (const Case& c : cases) {
    events.clear();
    progress(c.levelMax, c.levelMax);
    if (c.stored) storePage((c.levelMax - 1) / 20);
    DialogSelectLevel* d = open();
    tapOn(d->cells[(c.levelMax - 1) % 20]);
    seconds(0.3f);
    std::string what = "level_max " + std::to_string(c.levelMax) + (c.stored ? " stored" : "");
    if (c.starts) {
      EXPECT_EQ(events, std::vector<std::string>{"start " + std::to_string(c.levelMax)}) << what;
      EXPECT_FALSE(shown(d)) << what;
    } else {
      EXPECT_TRUE(events.empty()) << what;
      EXPECT_TRUE(shown(d)) << what;
      // Unlike a locked level, a current level whose page is absent is refused without a toast.
      EXPECT_TRUE(toasts().empty()) << what;
      d->dismiss();
    }
  }
}

TEST_F(SelectLevelTest, TapsAboveOrBelowThePanelCloseItTapsBesideDoNot) {
  // The panel runs from y 0 to 1500, and both edges already count as outside: 1500 and 0 close the
  // list, 1499 does not. Only the height decides, so points left and right of the panel leave it
  // open.
  struct Case {
    float localX, localY;
    bool closes;
  } cases[] = {{500, 1510, true},  {500, 1500, true},  {500, -10, true},  {500, 0, true},
               {-20, 750, false}, {1020, 750, false}, {500, 1499, false}};
  for (const Case& c : cases) {
    DialogSelectLevel* d = open();
    eng::RefPtr<DialogSelectLevel> keep(d);
    tap(d->convertToWorldSpace({c.localX, c.localY}));
    seconds(0.3f);
    EXPECT_EQ(shown(d), !c.closes) << c.localX << ", " << c.localY;
    // Rows that leave the list open close it here, so the next one starts with a single dialog.
    if (shown(d)) d->dismiss();
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(SelectLevelTest, TheTitleNamesThePagesLevelsAndThePageLineCountsTheReachablePages) {
  // The page line counts from 1: level 25 opens page 1 with limit 2, which reads "Page 2 of 3".
  // For level 421 the limit is page 22, but without its file the count ends at 22 pages, the last
  // being page 21.
  struct Case {
    int levelMax, playing;
    int pagesForward;  // next-button presses after opening
    const char* title;
    const char* pageLine;
  } cases[] = {
      {1, 1, 0, "Levels 1\u201320", "Page 1 of 2"},
      {30, 5, 0, "Levels 1\u201320", "Page 1 of 2"},
      {30, 5, 1, "Levels 21\u201340", "Page 2 of 2"},
      {30, 25, 0, "Levels 21\u201340", "Page 2 of 3"},
      {500, 421, 0, "Levels 421\u2013440", "Page 22 of 22"},  // page 22 is not stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.levelMax) + "/" + std::to_string(c.playing) + " +" + std::to_string(c.pagesForward));
    progress(c.levelMax, c.playing);
    DialogSelectLevel* d = open();
    eng::RefPtr<DialogSelectLevel> keep(d);
    for (int i = 0; i < c.pagesForward; ++i) tapOn(d->nextButton);
    ASSERT_NE(d->title, nullptr);
    ASSERT_NE(d->pageLine, nullptr);
    EXPECT_EQ(d->title->getString(), c.title);
    EXPECT_EQ(d->pageLine->getString(), c.pageLine);
    d->dismiss();
  }
}

TEST_F(SelectLevelTest, TheStarTotalCountsTheStarsOfTheLevelsPlayedSoFar) {
  // Only levels below level_max count, here 1 to 4: 3 + 1 + 3 + 0 = 7 out of 4 * 3 = 12. Level 4
  // has nothing stored and adds 0.
  progress(5, 5);
  stars(1, 3);
  stars(2, 1);
  stars(3, 7);  // a damaged value counts as three
  stars(6, 3);  // past level_max: not played yet
  DialogSelectLevel* d = open();
  eng::RefPtr<DialogSelectLevel> keep(d);
  ASSERT_NE(d->starLine, nullptr);
  EXPECT_EQ(d->starLine->getString(), "7 / 12");
  // starTotal reads the store itself and needs no open dialog.
  EXPECT_EQ(DialogSelectLevel::starTotal(), std::make_pair(7, 12));
  d->dismiss();
  progress(1, 1);
  EXPECT_EQ(DialogSelectLevel::starTotal(), std::make_pair(0, 0)) << "nothing played, nothing possible";
}

TEST_F(SelectLevelTest, TheCloseButtonSlidesTheListOutAndStartsNothing) {
  DialogSelectLevel* d = open();
  eng::RefPtr<DialogSelectLevel> keep(d);
  ASSERT_NE(d->closeButton, nullptr);
  // The button lies above local y 1500, in the area where a plain tap closes the list too.
  EXPECT_GT(d->closeButton->convertToWorldSpace({0, 0}).y, d->convertToWorldSpace({0, 1500}).y)
      << "above the cells";
  tapOn(d->closeButton);
  seconds(0.3f);
  EXPECT_FALSE(shown(d));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(sound.count("play click_button.mp3"), 1);
}

TEST_F(SelectLevelTest, TheSealsLegendShowsOnAPageWhereASealShows) {
  progress(30, 5);
  eng::Store& store = eng::Store::instance();
  // The seal depends on moves_N against best_moves_N: 4 against 4 earns it, 5 against 4 does not.
  // Both levels are below level_max, so their cells are completed ones.
  store.setInt("moves_22", 4);
  store.setInt("best_moves_22", 4);  // level 22 solved in par: a seal on page 1
  store.setInt("moves_3", 5);
  store.setInt("best_moves_3", 4);   // over par: no seal
  DialogSelectLevel* d = open();
  eng::RefPtr<DialogSelectLevel> keep(d);
  ASSERT_NE(d->sealLegend, nullptr);
  EXPECT_FALSE(d->sealLegend->isVisible()) << "no seal on page 0";
  tapOn(d->nextButton);
  // Level 22 is the second cell of page 1.
  EXPECT_NE(d->cells[1]->getChildByName("best_mark"), nullptr);
  EXPECT_TRUE(d->sealLegend->isVisible());
  tapOn(d->backButton);
  EXPECT_FALSE(d->sealLegend->isVisible());
}

TEST_F(SelectLevelTest, BackKeySlidesOutOnce) {
  DialogSelectLevel* d = open();
  eng::RefPtr<DialogSelectLevel> keep(d);
  key(eng::KeyCode::Back);
  key(eng::KeyCode::Back);  // while sliding: no second dismissal
  // The slide is still under way here, so the dialog must be left of 540 but not yet removed.
  seconds(0.1f);
  EXPECT_TRUE(shown(d));
  EXPECT_LT(d->getPositionX(), 540);
  seconds(0.2f);
  EXPECT_FALSE(shown(d));
  EXPECT_EQ(d->getPosition(), eng::Vec2(-540, 960));
}

TEST_F(SelectLevelTest, StartsLevelsThroughThePlayScreenByDefault) {
  progress(8, 8);
  // Made without a callback, so the start goes through play_screen_calls, where the recording
  // version notes it.
  DialogSelectLevel* d = DialogSelectLevel::create();
  d->show();
  seconds(0.3f);
  tapOn(d->cells[2]);
  EXPECT_EQ(events, std::vector<std::string>{"play screen showAdsFull(false, 3, 0)"});
}

TEST_F(SelectLevelTest, SlidesInFromTheLeft) {
  DialogSelectLevel* d = DialogSelectLevel::create();
  // Already placed off screen by create, before show; the way in starts 150 further left than the
  // -540 where the way out ends.
  EXPECT_EQ(d->getPosition(), eng::Vec2(-690, 960));
  d->show();
  seconds(0.1f);
  EXPECT_GT(d->getPositionX(), -690);
  EXPECT_LT(d->getPositionX(), 540);
  seconds(0.2f);
  EXPECT_EQ(d->getPosition(), eng::Vec2(540, 960));
}

}  // namespace
