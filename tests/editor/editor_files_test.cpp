// The editor's files: pack and level listings, the pack export and the
// level file, in a writable directory of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/level_pages.h"
#include "core/level_record.h"
#include "core/record_text.h"
#include "editor/editor_files.h"
#include "editor/level_file.h"
#include "eng/platform/files.h"
#include "shared/scratch_cleanup.h"

namespace {

namespace fs = std::filesystem;

// A level file of the board editor whose record the game accepts.
std::string levelText(int number) {
  // The hint holds three groups split by semicolons; the first lists the route's cells, the last
  // the codes they hold. Route cell 2 should hold 12 but is empty here, and the spare 12 sits in
  // cell 6, right below it on a board of width 4.
  return editor::levelFileText(number, 4, {68, 12, 0, 72, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                               "0,1,2,3;2,5,5,0;68,12,12,72");
}

// Gives each test an empty directory as the writable path. The path is set on the shared Files
// instance and there is no TearDown to reset it, so a test that uses the editor's files must go
// through this SetUp.
class EditorFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep tests that run side by side in separate processes out of
    // each other's directory.
    root = testing::TempDir() + "pw_editor_files_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + std::to_string(getpid());
    // A directory left by an earlier run under the same name would add its packs and levels to the
    // listings, so it goes first.
    fs::remove_all(root);
    fs::create_directories(root);
    test_scratch::removeAtEnd(root);
    eng::Files::instance().setWritablePath(root);
  }
  // Takes a path relative to root, while read() takes a full one. A stream does not create
  // directories, so the parents are made first. The stream is a temporary, closed at the end of
  // its statement, so the file is complete on return.
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories(fs::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel) << text;
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string root;
};

TEST_F(EditorFiles, AnEmptyWritableDirectoryGetsMapAndGroupAndNoPacks) {
  // SetUp made only root, so the two directories checked below come from this call, which must
  // therefore stay first.
  EXPECT_TRUE(editor::listPackNames("1").empty());
  EXPECT_TRUE(fs::is_directory(root + "/map"));
  EXPECT_TRUE(fs::is_directory(root + "/map/1"));
}

TEST_F(EditorFiles, PacksAreDirectoriesWithDigitsInNumberOrder) {
  // "pack7" is listed by its digits as "7", "abc" has none and drops out, and "011" counts as 11
  // but keeps its spelling, which puts it after "10".
  for (const char* d : {"map/1/pack7", "map/1/abc", "map/1/10", "map/1/2", "map/1/1", "map/1/011"})
    fs::create_directories(root + "/" + d);
  // Were files counted as packs, "5" would show up between "2" and "7".
  write("map/1/5", "a file, not a pack");
  // The listing gives "011", "1", "10", "2", "pack7".
  EXPECT_EQ(editor::listPackNames("1"), (std::vector<std::string>{"1", "2", "7", "10", "011"}));
}

TEST(EditorNames, OrderByNumberNotByText) {
  struct Case {
    const char* a;
    const char* b;
    bool before;
  };
  // Equal numbers fall back to text order: "01" comes before "1", and "0" before "00". Equal names
  // give false both ways, as a sort's comparison must. The last row has 20 and 21 digits, more
  // than 64 bits hold, so the order cannot rest on converting to an integer.
  const Case cases[] = {
      {"2", "10", true},   {"10", "2", false}, {"9", "11", true},  {"02", "1", false}, {"1", "01", false},
      {"01", "1", true},   {"0", "00", true},  {"00", "1", true},  {"5", "5", false},
      {"99999999999999999999", "100000000000000000000", true},
  };
  for (const Case& c : cases) EXPECT_EQ(editor::comesBeforeByNumber(c.a, c.b), c.before) << c.a << " " << c.b;
}

TEST_F(EditorFiles, LevelsAreFilesWithDigitsListedAndExportedInNumberOrder) {
  const std::string pack = editor::packDir("1", "1");
  std::vector<std::string> texts;
  // Written out of order, with 10 among them because text order would list it between 1 and 2.
  for (int n : {10, 2, 1, 3, 4, 5, 6, 7, 8, 9}) {
    write("map/1/1/" + std::to_string(n) + ".txt", levelText(n));
  }
  for (int n = 1; n <= 10; ++n) texts.push_back(levelText(n));
  write("map/1/1/notes.txt", "ignored");
  // A directory with a number for a name is not a level; taken as one, 33 would also break the run
  // from 1 to 10.
  fs::create_directories(pack + "/33");
  EXPECT_EQ(editor::listLevelNames(pack), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(editor::exportOrder(pack), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const editor::PackExport exported = editor::buildPackExport(pack);
  // The message is built only when the expectation fails, that is when problems has an entry, so
  // front() is not called on an empty list.
  EXPECT_TRUE(exported.problems.empty()) << exported.problems.front();
  EXPECT_EQ(exported.text, editor::packExportText(texts));
  std::vector<core::PageEntry> entries;
  // The page goes back through the core reader, which shows that the text parses as a page and not
  // just that two builders agree. Both asserts guard the indexing in the loop below.
  ASSERT_TRUE(core::readPageEntries(exported.text, entries));
  ASSERT_EQ(entries.size(), 10u);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(entries[n - 1].id, n);
}

TEST(EditorExportText, AnEmptyListIsStillAPage) {
  // Starts with a stale entry, so the test also shows that the reader empties its output and does
  // not append to it.
  std::vector<core::PageEntry> entries = {{1, "x"}};
  EXPECT_TRUE(core::readPageEntries(editor::packExportText({}), entries));
  EXPECT_TRUE(entries.empty());
}

// A pack that cannot make a whole page says which levels stop it, and the
// export has no text to write.
TEST_F(EditorFiles, APackWithABrokenLevelIsRefusedByLevelNumber) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name in the pack, text
    // Beginnings of the expected messages, in the order they are reported.
    std::vector<std::string> problems;
  };
  // Whole JSON with the right id, so only the record check can refuse it: size 4 needs 16 cells
  // and it has two.
  const std::string bad = "{\"id\":2,\"data\":\";4;1,2\"}";
  // The number of problems is checked too. "PastTwenty" expects just one, so levels 2 to 20 are
  // not also called missing. "Several" expects two, so the check goes on after the first problem
  // and reports in level order.
  const std::vector<Case> cases = {
      {"Empty", {}, {"the pack has no levels"}},
      {"Gap", {{"1.txt", levelText(1)}, {"2.txt", levelText(2)}, {"4.txt", levelText(4)}}, {"level 3 is missing"}},
      {"EmptyFile", {{"1.txt", levelText(1)}, {"2.txt", ""}}, {"level 2 is empty or cannot be read"}},
      {"NotJson", {{"1.txt", "{\"id\":1,"}, {"2.txt", levelText(2)}}, {"level 1 is not a level file"}},
      {"OtherId", {{"1.txt", levelText(1)}, {"2.txt", levelText(5)}}, {"level 2 is marked as level 5"}},
      {"BadRecord", {{"1.txt", levelText(1)}, {"2.txt", bad}}, {"level 2 is not a level"}},
      {"TwoEntries", {{"1.txt", levelText(1) + "," + levelText(1)}}, {"level 1 is not a level file: it holds 2"}},
      {"TwoFiles", {{"1.txt", levelText(1)}, {"01.txt", levelText(1)}}, {"level 1 has two files, 01.txt and 1.txt"}},
      {"PastTwenty", {{"1.txt", levelText(1)}, {"21.txt", levelText(21)}}, {"level 21 is past the 20 levels"}},
      {"Several", {{"1.txt", ""}, {"3.txt", levelText(3)}}, {"level 1 is empty", "level 2 is missing"}},
  };
  for (const Case& c : cases) {
    const std::string pack = editor::packDir("1", c.name);
    // The "Empty" case writes no file, so nothing else would create its directory.
    fs::create_directories(pack);
    for (const auto& [name, text] : c.files) write("map/1/" + std::string(c.name) + "/" + name, text);
    const editor::PackExport exported = editor::buildPackExport(pack);
    EXPECT_TRUE(exported.text.empty()) << c.name;
    ASSERT_EQ(exported.problems.size(), c.problems.size()) << c.name;
    // rfind with position 0 can match only at the start, which makes it a prefix test; the rest of
    // each message is free to change. The assert above keeps the index in range.
    for (size_t i = 0; i < c.problems.size(); ++i)
      EXPECT_EQ(exported.problems[i].rfind(c.problems[i], 0), 0u) << c.name << ": " << exported.problems[i];
  }
}

TEST(EditorExportText, APageThatDoesNotReadBackIsNamedSo) {
  struct Case {
    std::string page;
    int levels;
    const char* problem;  // start of the first problem; empty: none
  };
  const std::string one = levelText(1), two = levelText(2);
  // Each row breaks one thing: the count, the order, the closing of the JSON, or a record inside a
  // sound page. In the swapped page entry 1 carries id 2, though both levels are there.
  const std::vector<Case> cases = {
      {editor::packExportText({one, two}), 2, ""},
      {editor::packExportText({one}), 2, "the page reads back with 1 of its 2 levels"},
      {editor::packExportText({two, one}), 2, "the page's entry 1 reads back as level 2"},
      {"{\"list\":[" + one, 1, "the page does not read back"},
      {editor::packExportText({"{\"id\":1,\"data\":\";4;1\"}"}), 1, "level 1 does not read back"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems = editor::pageProblems(c.page, c.levels);
    // A sound page needs its own branch, since front() must not be called on an empty list.
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(problems.empty()) << c.page;
    } else {
      ASSERT_FALSE(problems.empty()) << c.page;
      EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
    }
  }
}

TEST_F(EditorFiles, ExportIsWrittenUnderExportAndReadsBackAsAPage) {
  // The bare record inside the level file below; the exported page must give it back character for
  // character.
  const std::string record = ";4;68,12,0,72,0,0,12,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72";
  write("map/1/2/1.txt", editor::levelFileText(1, 4, {68, 12, 0, 72, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                               "0,1,2,3;2,5,5,0;68,12,12,72"));
  const std::string text = editor::buildPackExport(editor::packDir("1", "2")).text;
  // The test makes no export directory itself, so this passes only if the editor's own calls
  // create it.
  ASSERT_TRUE(editor::writePackExport("2", text));
  EXPECT_EQ(editor::exportPath("2"), root + "/export/pack_2.txt");
  EXPECT_EQ(read(root + "/export/pack_2.txt"), text);
  EXPECT_EQ(core::findRecordInPage(text, 1), record);
  // No temporary file is left next to it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root + "/export"), fs::directory_iterator()), 1);
}

TEST_F(EditorFiles, TheFullExportPathIsAbsoluteFromARelativeWritableDirectory) {
  const fs::path here = fs::current_path();
  // The working directory belongs to the whole process. It has to be root while the full path is
  // worked out, since the writable path is relative to it, and it is put back before the check so
  // that later tests are not affected.
  fs::current_path(root);
  eng::Files::instance().setWritablePath("rel/");
  const std::string full = editor::exportFullPath("3");
  fs::current_path(here);
  EXPECT_EQ(full, (fs::path(root) / "rel/export/pack_3.txt").lexically_normal().string());
}

// A level file is the author's to edit by hand. One nested past the JSON
// limit (here 200,000 '[' where the record belongs) is no board to the
// editor, and its pack's export is refused by its level number, not read
// until the stack runs out.
TEST_F(EditorFiles, ALevelFileNestedTooDeepIsRefusedByItsNumber) {
  const std::string good = editor::levelFileText(1, 4, std::vector<int>(16, 0), "0;0;0");
  const std::string hostile = "{\"id\":2,\"data\":" + std::string(200000, '[');
  write("map/1/1/1.txt", good);
  write("map/1/1/2.txt", hostile);
  // Both readers are tried on the deep file: this one on the text alone, then the pack export on
  // the file on disk.
  EXPECT_FALSE(editor::readLevelFileBoard(hostile));
  EXPECT_TRUE(editor::readLevelFileBoard(good));
  const editor::PackExport exported = editor::buildPackExport(editor::packDir("1", "1"));
  // Exactly one problem: level 1 is sound and is not blamed for its neighbour.
  ASSERT_EQ(exported.problems.size(), 1u);
  EXPECT_EQ(exported.problems[0].rfind("level 2 is not a level file", 0), 0u) << exported.problems[0];
  EXPECT_NE(exported.problems[0].find("nested deeper than 64 levels"), std::string::npos) << exported.problems[0];
}

TEST(EditorLevelFile, ReadsBackOnlyAWholeBoardOfAnEditorSize) {
  struct Case {
    std::string text;
    int size;  // 0: no board
    const char* why;
    // Filled in for rows that leave it out; rows with another hint name it.
    std::string hint = "0;0;0";
  };
  const std::string four = editor::levelFileText(3, 4, std::vector<int>(16, 12), "0;0;0");
  const std::string five = editor::levelFileText(4, 5, std::vector<int>(25, 2), "0;0;0");
  // The row of size 6 has the right number of cells for its size and is still refused, so a
  // matching count is not enough. The hint comes back as text, even with two groups instead of
  // three.
  const std::vector<Case> cases = {
      {four, 4, ""},
      {five, 5, ""},
      {editor::levelFileText(5, 4, std::vector<int>(16, 0), "0,1,2;2,5,0;68,12,72"), 4, "", "0,1,2;2,5,0;68,12,72"},
      // A bare record has no file wrapping to strip.
      {";4;" + core::joinInts(std::vector<int>(16, 0)) + ";0,1;2,0", 4, "", "0,1;2,0"},
      {";4;1,2,3;0", 0, "size 4 with 3 cells is not a board"},
      {";6;" + core::joinInts(std::vector<int>(36, 1)) + ";0;0", 0, "size 6 with 36 cells is not a board"},
      {"{\"id\":1,\"data\":\";4;0\"}", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    // Preset so that the check below fails if the reader leaves the reason untouched, also when it
    // does return a board.
    std::string why = "unset";
    const auto board = editor::readLevelFileBoard(c.text, &why);
    EXPECT_EQ(board ? board->size : 0, c.size) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    if (board) {
      EXPECT_EQ(board->cells.size(), static_cast<size_t>(c.size * c.size)) << c.text;
      EXPECT_EQ(board->hint, c.hint) << c.text;
    }
  }
}

TEST(EditorLevelFile, IsOneLineWrappingTheRecord) {
  const std::string text = editor::levelFileText(7, 4, {68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                 "0,1,2,3;2,5,5,0;68,12,12,72");
  // Spelled out in full to pin the format: a semicolon, the size, the cells in row order, then the
  // hint, with no spaces or line end.
  EXPECT_EQ(text, "{\"id\":7,\"data\":\";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72\"}");
  std::vector<core::PageEntry> entries;
  // A level file is one entry of a page's list, so wrapping it in a list is enough to read it as a
  // page.
  ASSERT_TRUE(core::readPageEntries("{\"list\":[" + text + "]}", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, 7);
  const auto record = core::parseLevelRecord(entries[0].data);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->route, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(record->routeCodes, (std::vector<int>{68, 12, 12, 72}));
}

TEST_F(EditorFiles, AWriteOverwritesAndAFailedWriteKeepsTheOldFile) {
  // The write does not make a missing pack directory, as the last check shows with pack 9, so this
  // one is made first.
  fs::create_directories(editor::packDir("1", "1"));
  const std::string path = editor::levelPath("1", "1", 1);
  EXPECT_EQ(path, root + "/map/1/1/1.txt");
  ASSERT_TRUE(editor::writeLevelFile(path, "first"));
  ASSERT_TRUE(editor::writeLevelFile(path, "second"));
  EXPECT_EQ(read(path), "second");
  // A directory in the way of the rename: the write fails, the old file stays.
  const std::string blocked = editor::levelPath("1", "1", 2);
  // The entry inside keeps the directory from being empty, and a file cannot be renamed over a
  // directory.
  fs::create_directories(blocked + "/inside");
  EXPECT_FALSE(editor::writeLevelFile(blocked, "third"));
  EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
  // A pack directory that is gone cannot be written.
  EXPECT_FALSE(editor::writeLevelFile(editor::levelPath("1", "9", 1), "lost"));
}

// Killed exports and saves leave the file layer's temporaries behind; the
// start removes those that nothing can be writing any more.
TEST_F(EditorFiles, StaleWriteTemporariesAndNothingElseAreRemoved) {
  struct Case {
    const char* name;
    // Whether the name alone has the form of a temporary; removal also needs age, so the row aged
    // 5 seconds is ours and yet stays.
    bool ours;
    std::chrono::seconds age;
    bool removed;
  };
  // Ages of 5 and 61 seconds lie on either side of the limit. "abc-ef" has six characters, but the
  // dash is not one a temporary's ending may hold.
  const Case cases[] = {
      {".pack_1.txt.tmp-a1B2c3", true, std::chrono::minutes(5), true},
      {".3.txt.tmp-ZZZZZZ", true, std::chrono::seconds(61), true},
      {".pack_2.txt.tmp-x9y8z7", true, std::chrono::seconds(5), false},  // another process may be writing it
      {".pack_3.txt.tmp-abc", false, std::chrono::minutes(5), false},    // not six random characters
      {".pack_3.txt.tmp-abc-ef", false, std::chrono::minutes(5), false},
      {"pack_4.txt.tmp-abcdef", false, std::chrono::minutes(5), false},  // not hidden
      {"..tmp-abcdef", false, std::chrono::minutes(5), false},           // no target name
      {".notes", false, std::chrono::minutes(5), false},
      {"pack_1.txt", false, std::chrono::minutes(5), false},
  };
  const std::string dir = root + "/export";
  fs::create_directories(dir);
  for (const Case& c : cases) {
    EXPECT_EQ(editor::isWriteTemporaryName(c.name), c.ours) << c.name;
    write(std::string("export/") + c.name, "x");
    // Set after the write, which would otherwise stamp the file with the present time.
    fs::last_write_time(dir + "/" + c.name, fs::file_time_type::clock::now() - c.age);
  }
  // A directory of that name is not a temporary file.
  fs::create_directories(dir + "/.pack_5.txt.tmp-dddddd/in");
  // Adding "in" renews the directory's own time, so it is aged afterwards; then only its being a
  // directory can spare it.
  fs::last_write_time(dir + "/.pack_5.txt.tmp-dddddd", fs::file_time_type::clock::now() - std::chrono::minutes(5));
  // Two: the first two rows, the only ones with both the name and the age.
  EXPECT_EQ(editor::removeStaleTemporaries(dir), 2);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir + "/" + c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::exists(dir + "/.pack_5.txt.tmp-dddddd/in"));
}

TEST_F(EditorFiles, LeftoversAreSweptFromTheExportAndEveryPackFolder) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  // All get the same old time, so only name and place decide. The last has a temporary's name but
  // lies directly in the writable directory.
  for (const char* rel : {"export/.pack_1.txt.tmp-aaaaaa", "map/1/1/.2.txt.tmp-bbbbbb", "map/1/7/.1.txt.tmp-cccccc",
                          "map/1/1/1.txt", "export/pack_1.txt", ".page_22.txt.tmp-dddddd"}) {
    write(rel, "x");
    fs::last_write_time(root + "/" + rel, old);
  }
  editor::removeEditorLeftovers("1");
  EXPECT_FALSE(fs::exists(root + "/export/.pack_1.txt.tmp-aaaaaa"));
  EXPECT_FALSE(fs::exists(root + "/map/1/1/.2.txt.tmp-bbbbbb"));
  EXPECT_FALSE(fs::exists(root + "/map/1/7/.1.txt.tmp-cccccc"));
  EXPECT_TRUE(fs::exists(root + "/map/1/1/1.txt"));
  EXPECT_TRUE(fs::exists(root + "/export/pack_1.txt"));
  EXPECT_TRUE(fs::exists(root + "/.page_22.txt.tmp-dddddd")) << "outside the editor's folders";
}

}  // namespace
