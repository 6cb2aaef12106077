/*
 * Tests the text form of a level from the bottom up: reading one number, splitting on a delimiter,
 * then parsing and writing whole records. A record starts with a semicolon, so its first field is
 * empty; size, cells, route, shapes and route codes follow. Bad numbers inside a field are
 * tolerated, but a wrong number of fields, cells or hint entries refuses the record with a reason
 * and one log line.
 */
#include "core/level_record.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/core_log.h"
#include "core/record_text.h"

namespace core {
namespace {

// Catches log lines, so a test can require silence or exactly one message.
class QuietLog : public testing::Test {
 protected:
  void SetUp() override {
    setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  // The sink holds this and must not outlive the fixture.
  void TearDown() override { setLogSink(nullptr); }
  std::vector<std::string> lines;
};

TEST(RecordText, AtoiRules) {
  // Blanks and one sign may lead, and reading stops at the first character that is no digit.
  // Values past the range of int clamp to its ends, where std::atoi would be undefined.
  const std::pair<const char*, int> kItems[] = {
      {"12", 12},  {"  7", 7},  {"\t\n3", 3}, {"-4", -4},     {"+5", 5},       {"12abc", 12},
      {"abc", 0},  {"", 0},     {" ", 0},     {"3 4", 3},     {"--1", 0},      {"007", 7},
      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},    {"1.5", 1},
  };
  for (auto [text, value] : kItems) EXPECT_EQ(atoiItem(text), value) << '"' << text << '"';
}

TEST(RecordText, SplitLikeALineReader) {
  using V = std::vector<std::string>;
  // An empty piece between delimiters is kept, but a delimiter at the very end adds none, as with
  // std::getline. So "a,b," has two pieces and an empty text has none.
  EXPECT_EQ(splitText("a,,b", ','), (V{"a", "", "b"}));
  EXPECT_EQ(splitText("a,b,", ','), (V{"a", "b"}));
  EXPECT_EQ(splitText("7", ','), (V{"7"}));
  EXPECT_EQ(splitText("", ','), V{});
  EXPECT_EQ(splitText(",7", ','), (V{"", "7"}));
  EXPECT_EQ(splitText(",", ','), (V{""}));
  EXPECT_EQ(splitText(";4;;", ';'), (V{"", "4", ""}));
}

TEST_F(QuietLog, ParsesTheExampleRecord) {
  auto r = parseLevelRecord(";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size, 4);
  EXPECT_EQ(r->cells, (std::vector<int>{68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r->route, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(r->shapes, (std::vector<int>{2, 5, 5, 0}));
  EXPECT_EQ(r->routeCodes, (std::vector<int>{68, 12, 12, 72}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(QuietLog, CellsOverSeveralLinesReadAsOneLine) {
  const char* oneLine = ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72";
  // Breaks stand on both sides of a comma here. "\n0" and "0\n" both read as 0 by the number rules
  // above, so neither shifts a cell.
  const char* lines4 = ";4;68,12,12,72,\n0,0,0,0,\n0,0,0,0\n,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72";
  auto a = parseLevelRecord(oneLine);
  auto b = parseLevelRecord(lines4);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

TEST_F(QuietLog, MalformedItemsReadAsZero) {
  // The empty fifth item keeps its place as 0. Dropping it would leave 15 cells and refuse the
  // board.
  auto r = parseLevelRecord(";4;68,x,12,72,,0,0,0,0,0,0,0,0,0,0,0;0,1,?,3;2,5,5,0;68,12,12,72");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->cells[1], 0);
  EXPECT_EQ(r->cells[4], 0);
  EXPECT_EQ(r->route, (std::vector<int>{0, 1, 0, 3}));
}

TEST_F(QuietLog, RefusesWhatCannotBeABoard) {
  // The cell count must equal size * size: the same 16 cells that fill a 4 x 4 board are too few
  // for 5 x 5, which needs 25.
  const char* kBad[] = {
      "",                                                     // nothing
      ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0",  // five fields
      ";3;1,2,3,4,5,6,7,8,9;0;0;0",                           // size 3
      ";x;0;0;0;0",                                           // size 0
      ";4;68,12,12,72;0,1,2,3;2,5,5,0;68,12,12,72",             // too few cells
      ";5;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72",  // 16 cells on 5 x 5
  };
  for (const char* text : kBad) {
    lines.clear();
    std::string why;
    EXPECT_FALSE(parseLevelRecord(text, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_NE(lines[0].find("level record refused"), std::string::npos);
  }
}

// A double corner carries a route twice, so a 4 x 4 hint field holds at most
// 32 entries; one more makes the record malformed, whichever field it is.
TEST_F(QuietLog, HintFieldsLongerThanTwiceTheCellsAreRefused) {
  const std::string cells = "68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0";
  const std::string route = "0,1,2,3", shapes = "2,5,5,0", codes = "68,12,12,72";
  // Builds a field of n numbers, each 0 to 15 and so a valid 4 x 4 cell index, which leaves length
  // as the only thing that can be wrong.
  auto entries = [](size_t n) {
    std::vector<int> v;
    for (size_t i = 0; i < n; ++i) v.push_back(static_cast<int>(i % 16));
    return joinInts(v);
  };
  // Twice the cells: 2 * 16 = 32 and 2 * 25 = 50.
  EXPECT_EQ(maxHintEntries(4), 32u);
  EXPECT_EQ(maxHintEntries(5), 50u);
  struct Case {
    const char* field;
    size_t length;
    bool playable;
  };
  // 32 entries pass in one field while the other two hold four, so parsing limits each field by
  // itself and does not compare their lengths.
  const Case kCases[] = {
      {"route", 32, true},  {"route", 33, false},  {"route", 400000, false}, {"shapes", 32, true},
      {"shapes", 33, false}, {"codes", 32, true},  {"codes", 33, false},
  };
  for (const Case& c : kCases) {
    const std::string field = entries(c.length);
    const std::string f = c.field;
    // Only the field named by the case is replaced; the others stay as in a good record.
    const std::string text = ";4;" + cells + ";" + (f == "route" ? field : route) + ";" +
                             (f == "shapes" ? field : shapes) + ";" + (f == "codes" ? field : codes);
    lines.clear();
    std::string why;
    EXPECT_EQ(parseLevelRecord(text, &why).has_value(), c.playable) << c.field << " " << c.length;
    if (!c.playable) {
      // The reason gives the length found, such as "33 entries".
      EXPECT_NE(why.find(std::to_string(c.length) + " entries"), std::string::npos) << why;
      EXPECT_EQ(lines.size(), 1u);
    }
  }
}

TEST_F(QuietLog, FormatRoundTrips) {
  // This text is already in the written form: 25 plain numbers and no blanks. A record with a
  // malformed item would come back with 0 in its place and not match.
  const char* text = ";5;64,2,3,0,0,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,60,61,62,72;0,1;2,5;64,2";
  auto r = parseLevelRecord(text);
  ASSERT_TRUE(r);
  EXPECT_EQ(formatLevelRecord(*r), text);
}

}  // namespace
}  // namespace core
