// The pack list and the level list: what they list and what their buttons open.
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/level_pages.h"

#include "editor/create_level.h"
#include "editor/create_pack.h"
#include "editor/editor_files.h"
#include "editor/setup_map_screen.h"
#include "editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using editor_test::EditorApp;

// Levels are written through editor::packDir and editor::levelPath, while several tests look for
// them under root + "/map/1/...". The two must name the same tree, so changing the directory
// layout breaks these tests. The writing helper fills group "1" only.
class EditorLists : public EditorApp {
 protected:
  // Creates the pack directory first, because an ofstream makes no directories and would fail
  // without a word. Files are written in the order given, so tests pass shuffled numbers to show
  // that the screens do the ordering.
  void makeLevels(const std::string& pack, std::initializer_list<int> numbers) {
    fs::create_directories(editor::packDir("1", pack));
    for (int n : numbers)
      std::ofstream(editor::levelPath("1", pack, n)) << "{\"id\":" << n << ",\"data\":\";4;" << boardOf(n) << ";0,1,2,3;2,5,5,0;68,12,12,72\"}";
  }
  // rfind with position 0 can match only at index 0, which makes it a prefix test. It suits toasts
  // whose tail varies, such as a path.
  bool toastShownStartingWith(const std::string& start) const {
    for (const std::string& t : toasts())
      if (t.rfind(start, 0) == 0) return true;
    return false;
  }
  // Odd boards have the finished top row 68,12,12,72. Even ones leave cell 1 empty with a 12 in
  // cell 5, one row further on in the same column, so cell 5 tells the two kinds apart.
  static std::string boardOf(int n) { return n % 2 ? "68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0" : "68,0,12,72,0,12,0,0,0,0,0,0,0,0,0,0"; }
  // Cell 0 of a list sits at the top of its table (290, 150, 500 wide).
  static eng::Vec2 firstCell(float tableHeight) { return {540, 150 + tableHeight - 60}; }
};

TEST_F(EditorLists, PackListShowsDigitNamedDirectoriesAndAddNewFillsTheFirstMissingCount) {
  fs::create_directories(editor::packDir("1", "1"));
  fs::create_directories(editor::packDir("1", "3"));
  // A name that is not a number must show up neither in packNames nor in the cell count.
  fs::create_directories(root + "/map/1/notes");
  app->switchScreen(CreatePack::create());
  frames(1);
  auto* packs = current<CreatePack>();
  ASSERT_NE(packs, nullptr);
  EXPECT_EQ(packs->packNames, (std::vector<std::string>{"1", "3"}));
  ASSERT_NE(packs->tableView, nullptr);
  EXPECT_EQ(packs->tableView->numberOfCells(), 2u);
  // Two packs on disk, so "Add new" computes 3 and opens the existing pack 3.
  tap({900, 60});
  // Gives the screen change started by the tap time to run before the current screen is asked for.
  wait(0.5f);
  auto* levels = current<CreateLevel>();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->packName, "3");
  EXPECT_EQ(levels->groupName, "1");
  // Coming back lists the packs again from the disk.
  tap({180, 60});
  wait(0.5f);
  ASSERT_NE(current<CreatePack>(), nullptr);
  // Still two: "Add new" opened pack 3 and made no further directory. The screen is looked up
  // afresh because the earlier pointer may no longer be the one showing.
  EXPECT_EQ(current<CreatePack>()->packNames.size(), 2u);
}

TEST_F(EditorLists, AddNewOnAnEmptyPackListCreatesPackOne) {
  app->switchScreen(CreatePack::create());
  frames(1);
  // Showing the list is enough to create the group directory; nothing has been tapped yet.
  EXPECT_TRUE(fs::is_directory(root + "/map/1"));
  tap({900, 60});
  wait(0.5f);
  // With no packs on disk the count gives 0 + 1, so pack 1 is created.
  EXPECT_TRUE(fs::is_directory(root + "/map/1/1"));
  ASSERT_NE(current<CreateLevel>(), nullptr);
  tap({180, 60});
  wait(0.5f);
  ASSERT_NE(current<CreatePack>(), nullptr);
  EXPECT_EQ(current<CreatePack>()->packNames, std::vector<std::string>{"1"});
}

// The only pack is named 12 but sits in cell 0, so opening by cell position instead of by name
// would give another pack.
TEST_F(EditorLists, TouchingAPackCellOpensThatPack) {
  fs::create_directories(editor::packDir("1", "12"));
  app->switchScreen(CreatePack::create());
  frames(1);
  // This lands at x 540, the middle of 290 to 790, and y 150 + 1560 - 60 = 1650.
  tap(firstCell(1560));
  wait(0.5f);
  ASSERT_NE(current<CreateLevel>(), nullptr);
  EXPECT_EQ(current<CreateLevel>()->packName, "12");
}

// Three levels give 3 + 1 = 4, so the button leads to level 4, which exists, and the missing 3 is
// not filled.
TEST_F(EditorLists, AddNewWithAGapOpensTheExistingLevelInTheBoardEditor) {
  makeLevels("1", {1, 2, 4});
  app->switchScreen(CreateLevel::create("1", "1"));
  frames(1);
  EXPECT_EQ(current<CreateLevel>()->levelNames, (std::vector<std::string>{"1", "2", "4"}));
  tap({540, 60});
  wait(0.5f);
  auto* board = current<SetupMapScreen>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->levelId, 4);
  EXPECT_EQ(board->levelPath, root + "/map/1/1/4.txt");
  // The existing file was loaded, so it may be test-played at once.
  EXPECT_TRUE(board->hintSaved);
  // Cell 5 holds 12 on even boards and 0 on odd ones, so the value comes from level 4's own file.
  EXPECT_EQ(board->state.board().codes[5], 12);
}

TEST_F(EditorLists, TwentyLevelsRefuseAddNewButStillOpen) {
  makeLevels("1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  app->switchScreen(CreateLevel::create("1", "1"));
  frames(1);
  tap({540, 60});
  wait(0.5f);
  ASSERT_NE(current<CreateLevel>(), nullptr);
  EXPECT_TRUE(toastShown("Số lượng level của 1 package đã đủ 20. Hãy tạo package mới!!!"));
  // The count would give 20 + 1 = 21; the refusal must leave no such file behind.
  EXPECT_FALSE(fs::exists(root + "/map/1/1/21.txt"));
  // The list is in listing order: cell 0 is level 1, and it opens.
  tap(firstCell(1620));
  wait(0.5f);
  ASSERT_NE(current<SetupMapScreen>(), nullptr);
  EXPECT_EQ(current<SetupMapScreen>()->levelId, 1);
}

// The levels are created as 3, 2, 1, yet the export must list them by rising id.
TEST_F(EditorLists, ShareWritesTheExportAndNamesItsFullPath) {
  makeLevels("2", {3, 2, 1});
  app->switchScreen(CreateLevel::create("1", "2"));
  frames(1);
  // On the level list this spot is the share button, while "Add new" sits at x 540. On the pack
  // list the same spot is "Add new".
  tap({900, 60});
  frames(1);
  const std::string path = root + "/export/pack_2.txt";
  ASSERT_TRUE(fs::exists(path));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<core::PageEntry> entries;
  ASSERT_TRUE(core::readPageEntries(text, entries)) << text;
  ASSERT_EQ(entries.size(), 3u);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(entries[id - 1].id, id);
  EXPECT_TRUE(toastShown("Pack saved: " + path));
}

// No file and no word of success for a pack that is no whole page; the
// toast names the first level in the way.
TEST_F(EditorLists, ShareRefusesAPackThatIsNoPage) {
  struct Case {
    const char* pack;
    std::function<void()> make;
    const char* toast;
  };
  // The lambdas only run inside the loop below, so each pack is made just before its own check.
  // Every case has a pack of its own, so leftovers of one cannot change the result of another.
  const std::vector<Case> cases = {
      {"1", [&] { makeLevels("1", {1, 2, 4}); }, "Pack not exported: level 3 is missing"},
      {"2", [&] { fs::create_directories(editor::packDir("1", "2")); }, "Pack not exported: the pack has no levels"},
      {"3",
       [&] {
         // Levels 1 and 3 are whole and level 2 is a record cut short: it has content, so it is
         // reported differently from an empty file.
         makeLevels("3", {1, 3});
         std::ofstream(editor::levelPath("1", "3", 2)) << "{\"id\":2,";
       },
       "Pack not exported: level 2 is not a level file"},
      {"4",
       [&] {
         // Level 2 is empty, 3 is missing and 4 is no record. That makes three problems: the toast
         // names the first and counts the other two.
         makeLevels("4", {1});
         std::ofstream(editor::levelPath("1", "4", 2));
         std::ofstream(editor::levelPath("1", "4", 4)) << "x";
       },
       "Pack not exported: level 2 is empty or cannot be read (and 2 more)"},
  };
  for (const Case& c : cases) {
    c.make();
    // Toasts of the case before must not answer for this one.
    Toast::resetForTests();
    app->switchScreen(CreateLevel::create("1", c.pack));
    frames(1);
    tap({900, 60});
    frames(1);
    EXPECT_FALSE(fs::exists(root + "/export/pack_" + std::string(c.pack) + ".txt")) << c.pack;
    EXPECT_FALSE(toastShownStartingWith("Pack saved")) << c.pack;
    EXPECT_TRUE(toastShownStartingWith(c.toast)) << c.pack;
  }
}

// Compared as text, "10" would come before "2". Cells are 120 high, so a tap 240 below the first
// cell hits the third.
TEST_F(EditorLists, ListsShowNamesInNumberOrder) {
  for (const char* pack : {"10", "2", "1"}) fs::create_directories(editor::packDir("1", pack));
  // Only pack 10 gets levels, so the full list further down also proves that the right pack was
  // opened.
  makeLevels("10", {10, 2, 1, 3, 4, 5, 6, 7, 8, 9});
  app->switchScreen(CreatePack::create());
  frames(1);
  ASSERT_NE(current<CreatePack>(), nullptr);
  EXPECT_EQ(current<CreatePack>()->packNames, (std::vector<std::string>{"1", "2", "10"}));
  // The third cell from the top is pack 10.
  tap(firstCell(1560) - eng::Vec2{0, 240});
  wait(0.5f);
  auto* levels = current<CreateLevel>();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->packName, "10");
  EXPECT_EQ(levels->levelNames, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  // The second cell is level 2, not level 10.
  tap(firstCell(1620) - eng::Vec2{0, 120});
  wait(0.5f);
  ASSERT_NE(current<SetupMapScreen>(), nullptr);
  EXPECT_EQ(current<SetupMapScreen>()->levelId, 2);
}

TEST_F(EditorLists, BackOnTheFirstPackListEndsTheRunInsteadOfShowingNothing) {
  app->switchScreen(CreatePack::create());
  frames(1);
  // The Director is shared by the whole process, so this shows that the flag was not already set
  // before the tap.
  EXPECT_FALSE(eng::Director::instance().isEnding());
  tap({180, 60});
  EXPECT_TRUE(app->getScreens().empty());
  EXPECT_TRUE(eng::Director::instance().isEnding());
}

TEST_F(EditorLists, OnlyGroupOneOpensTheBoardEditor) {
  makeLevels("1", {1});
  auto* levels = CreateLevel::create("2", "1");
  app->switchScreen(levels);
  frames(1);
  // Called directly because group 2 has no level files and so no cell to tap; level 1 exists in
  // group 1 only.
  levels->onEnterTool(1);
  wait(0.5f);
  EXPECT_EQ(current<CreateLevel>(), levels);
}

}  // namespace
