/*
 * Checks how a level number leads to its record: the level gives a page and an id from 1 to 20,
 * the page gives a file path, and the page's JSON holds the record under that id. Other cases
 * cover which level can be opened with the stored pages, and when a whole page counts as playable.
 * Refused pages are checked through the log too, which the fixture collects line by line.
 */
#include "core/level_pages.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "core/core_log.h"
#include "json/bounded_parse.h"

namespace core {
namespace {

class PageTest : public testing::Test {
 protected:
  void SetUp() override {
    setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // The sink captures this, so it has to be removed before the fixture is destroyed; a later log
  // line would write into a dead vector.
  void TearDown() override { setLogSink(nullptr); }
  std::vector<std::string> log;
};

TEST(LevelPages, LevelToPageMapping) {
  struct Row {
    int level, page, id;
    bool packaged;
    const char* path;
  };
  // Page is (level - 1) / 20 and id is (level - 1) % 20 + 1: level 421 gives 420 / 20 = 21 and id
  // 1. Pages 0 to 20 are packaged, so 420 is the last level that needs no stored page.
  const Row kRows[] = {
      {1, 0, 1, true, "particle/page_0.txt"},    {20, 0, 20, true, "particle/page_0.txt"},
      {21, 1, 1, true, "particle/page_1.txt"},   {40, 1, 20, true, "particle/page_1.txt"},
      {420, 20, 20, true, "particle/page_20.txt"}, {421, 21, 1, false, "page_21.txt"},
      {1200, 59, 20, false, "page_59.txt"},
  };
  for (const Row& r : kRows) {
    PageLocation loc = locateLevel(r.level);
    EXPECT_EQ(loc.page, r.page) << r.level;
    EXPECT_EQ(loc.id, r.id) << r.level;
    EXPECT_EQ(loc.packaged, r.packaged) << r.level;
    EXPECT_EQ(loc.path, r.path) << r.level;
  }
  EXPECT_EQ(locateLevel(0).page, -1);
  EXPECT_EQ(locateLevel(-5).page, -1);
}

TEST(LevelPages, StoredPageNamesAreTheOnesTheGameWrites) {
  // Only the exact spelling counts: a leading zero, a sign, a prefix or a suffix gives -1, and so
  // does a number one past the top of int.
  const std::pair<const char*, int> kNames[] = {
      {"page_21.txt", 21},   {"page_0.txt", 0},    {"page_2147483647.txt", 2147483647},
      {"page_2147483648.txt", -1}, {"page_021.txt", -1}, {"page_-3.txt", -1}, {"page_.txt", -1},
      {"page_21.txt.broken-1", -1}, {".page_21.txt.tmp-abcdef", -1}, {"page_2x.txt", -1}, {"store.db", -1},
  };
  for (auto [name, page] : kNames) EXPECT_EQ(storedPageOfName(name), page) << name;
}

// The start opens the highest level the player may play whose page is at
// hand; an edited level_max at the top of int once walked every level below.
TEST(LevelPages, TheLevelToOpenHasItsPageAtHand) {
  constexpr int kTop = std::numeric_limits<int>::max();
  struct Case {
    int levelMax;
    std::vector<int> stored;
    int open;
  };
  // When the page of levelMax is missing, the last level of the highest page at hand below it
  // opens. For 500 the page is 24; 30 lies above and is ignored, 23 is the best, so (23 + 1) * 20
  // = 480. For the page of kTop that product would be 2147483660, past int, so the answer has to
  // stay at kTop.
  const Case cases[] = {
      {1, {}, 1},
      {420, {}, 420},
      {421, {}, 420},
      {437, {21}, 437},
      {455, {21}, 440},
      {455, {21, 22}, 455},
      {500, {21, 23, 30, 2, 0}, 480},
      {kTop, {}, 420},
      {kTop, {21, 40}, 820},
      {kTop, {pageOfLevel(kTop)}, kTop},
      // Nothing below level 1 is a level: an empty board used to open.
      {0, {21}, 1},
      {-7, {}, 1},
      {std::numeric_limits<int>::min(), {21}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(levelToOpen(c.levelMax, c.stored), c.open) << c.levelMax;
}

TEST_F(PageTest, FindsTheFirstEntryWithTheId) {
  const char* page = R"({"list":[{"id":2,"data":"second"},{"id":1,"data":"first"},{"id":1,"data":"again"}],"x":1})";
  EXPECT_EQ(findRecordInPage(page, 1), "first");
  EXPECT_EQ(findRecordInPage(page, 2), "second");
  EXPECT_TRUE(log.empty());
}

TEST_F(PageTest, BadPagesGiveEmptyTextAndALogLine) {
  // Each of these costs exactly one log line. In the last row the items that are no objects are
  // passed over, and an id written as a string does not match the number 1.
  const std::pair<const char*, int> kBad[] = {
      {"", 1},
      {"{\"list\":[", 1},
      {"[1,2,3]", 1},
      {"{\"other\":[]}", 1},
      {"{\"list\":{}}", 1},
      {"{\"list\":[{\"id\":1,\"data\":\"x\"}]}", 3},
      {"{\"list\":[7,\"a\",{\"id\":\"1\",\"data\":\"x\"}]}", 1},
  };
  for (auto [text, id] : kBad) {
    log.clear();
    EXPECT_EQ(findRecordInPage(text, id), "") << text;
    EXPECT_EQ(log.size(), 1u) << text;
  }
}

// A stored page is read back at every start: arrays nested in one of its
// entries are read up to the limit and refuse the page past it.
TEST_F(PageTest, DeepNestingRefusesThePageWithALogLine) {
  const std::string open = R"({"list":[{"id":1,"data":"first","x":)";  // three levels deep
  // The outer object, the list and the entry already use three levels, so this many more arrays
  // land exactly on the limit.
  const size_t inner = json::kMaxNesting - 3;
  const std::string atLimit = open + std::string(inner, '[') + std::string(inner, ']') + "}]}";
  EXPECT_EQ(findRecordInPage(atLimit, 1), "first");
  // The first text is well formed and only one level too deep. The other two are never closed, yet
  // the reason logged is still the depth, so the reader stops there and does not go on to the end
  // of the text.
  const std::string kDeep[] = {
      open + std::string(inner + 1, '[') + std::string(inner + 1, ']') + "}]}",
      open + std::string(200000, '['),
      "{\"list\":" + std::string(120000, '['),
  };
  for (const std::string& text : kDeep) {
    log.clear();
    EXPECT_EQ(findRecordInPage(text, 1), "") << text.size() << " bytes";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("level page refused: not JSON (nested deeper than 64 levels at offset"), std::string::npos)
        << log[0];
  }
}

TEST_F(PageTest, GetDataFromLevelReadsTheRightFile) {
  std::map<std::string, std::string> files = {
      {"particle/page_0.txt", formatPage({"r1", "r2", "r3"})},
      {"particle/page_20.txt", formatPage(std::vector<std::string>(20, "last"))},
      {"page_21.txt", formatPage({"stored"})},
  };
  // Records each location asked for, so the test can see that level 421 went to a stored page and
  // not a packaged one.
  std::vector<PageLocation> asked;
  PageReader reader = [&](const PageLocation& loc) {
    asked.push_back(loc);
    auto it = files.find(loc.path);
    return it == files.end() ? std::string() : it->second;
  };
  EXPECT_EQ(getDataFromLevel(2, reader), "r2");
  EXPECT_EQ(getDataFromLevel(420, reader), "last");
  EXPECT_EQ(getDataFromLevel(421, reader), "stored");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_FALSE(asked[2].packaged);
  EXPECT_EQ(getDataFromLevel(441, reader), "");  // page 22 missing
  EXPECT_EQ(getDataFromLevel(10, reader), "");   // no id 10 in page 0
  EXPECT_EQ(getDataFromLevel(0, reader), "");
}

TEST_F(PageTest, FormattedPagesReadBack) {
  // Quotes, a backslash and a newline have to survive the JSON escaping, and the semicolons of the
  // records must pass unchanged.
  std::vector<std::string> records = {";4;1;2;3;4", ";5;a\"b\\c;;;", "\n"};
  std::string text = formatPage(records);
  EXPECT_EQ(text.rfind("{\"list\":[\n{\"id\":1,", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 3), "\n]}");
  std::vector<PageEntry> entries;
  ASSERT_TRUE(readPageEntries(text, entries));
  ASSERT_EQ(entries.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(entries[i].id, static_cast<int>(i + 1));
    EXPECT_EQ(entries[i].data, records[i]);
  }
  EXPECT_EQ(formatPage({}), "{\"list\":[\n\n]}");
}

// A playable 4 x 4 record: the top row from the start to the finish.
const char* const kRecord = ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72";

std::vector<std::string> twenty() { return std::vector<std::string>(kLevelsPerPage, kRecord); }
// Ids count from 1, so id must be 1 to 20; any other value would index outside the vector.
std::string withRecord(int id, const std::string& record) {
  std::vector<std::string> records = twenty();
  records[id - 1] = record;
  return formatPage(records);
}
// The page text with every "id":N written as "id":"N".
std::string idsAsStrings(std::string text) {
  // Skips the five characters of "id": and puts a quote on each side of the number. The closing
  // quote goes before the next comma, so this relies on formatPage writing another member after
  // the id.
  for (size_t at = 0; (at = text.find("\"id\":", at)) != std::string::npos;) {
    at += 5;
    text.insert(at, "\"");
    at = text.find(',', at);
    text.insert(at, "\"");
  }
  return text;
}

// Pages that read as JSON with a list but would leave levels without a board.
TEST_F(PageTest, OnlyAPageOfTwentyPlayableLevelsIsPlayable) {
  const std::string full = formatPage(twenty());
  const std::string body = full.substr(std::string("{\"list\":[\n").size());
  struct Case {
    const char* name;
    std::string text;
    const char* why;  // part of the reason; nullptr when playable
  };
  // A record starts with a semicolon, so its first field is empty and six fields means five after
  // it; size 4 needs 16 cell codes. Cutting two characters off the full page drops "]}", cutting
  // three also drops the newline before it. The broken duplicate is reported by its content when
  // it comes first, and as a repeat when it comes last.
  const Case cases[] = {
      {"twenty playable levels", full, nullptr},
      {"other members and blanks around", " {\"v\":2,\"list\":[" + body.substr(0, body.size() - 2) + "]}\n", nullptr},
      {"an item that is no entry is passed over", "{\"list\":[7,\n" + body, nullptr},
      {"empty list", "{\"list\":[]}", "0 of its 20 levels"},
      {"five entries", formatPage(std::vector<std::string>(5, kRecord)), "5 of its 20 levels (id 6 missing)"},
      {"ids as strings", idsAsStrings(full), "0 of its 20 levels"},
      {"size 6", withRecord(7, ";6;68,12,12,72;0,1;2,0;68,72"), "id 7: board size 6"},
      {"too few cells", withRecord(20, ";4;68,12,12,72;0,1,2,3;2,5,5,0;68,12,12,72"), "id 20: 4 cell codes"},
      {"too few fields", withRecord(3, ";4;1,2"), "id 3: fewer than six fields"},
      {"broken duplicate of id 1 first", "{\"list\":[{\"id\":1,\"data\":\";4;1\"},\n" + body, "id 1: fewer"},
      {"broken duplicate of id 1 last", full.substr(0, full.size() - 3) + ",{\"id\":1,\"data\":\";4;1\"}]}",
       "id 1 appears twice"},
      {"id 21", full.substr(0, full.size() - 3) + ",{\"id\":21,\"data\":\"" + kRecord + "\"}]}",
       "entry id 21 is not 1 to 20"},
      {"cut short", full.substr(0, full.size() / 2), "not JSON"},
      {"not a page", "{\"list\":{}}", "no \"list\" array"},
  };
  for (const Case& c : cases) {
    log.clear();
    std::string why;
    EXPECT_EQ(isPlayablePage(c.text, &why), c.why == nullptr) << c.name;
    if (!c.why) continue;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find(why), std::string::npos) << c.name;
    log.clear();
    // With the third argument true the page is still refused but nothing is logged; a null reason
    // pointer is allowed.
    isPlayablePage(c.text, nullptr, true);
    EXPECT_TRUE(log.empty()) << c.name << " quiet";
  }
}

}  // namespace
}  // namespace core
