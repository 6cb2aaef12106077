/*
 * Hands level pages to verifyPages and looks for expected words in the failures it reports, then
 * drives the same work through runCli and checks exit codes and printed text. The page tests start
 * from two pages generated once for the suite and combine or spoil copies of those records under
 * page numbers of their choice, so one set serves as good input and as the base for broken input.
 * The command tests have a directory of their own, where generate leaves pages that verify and
 * stats then read.
 */
#include "verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli.h"
#include "core/level_pages.h"
#include "generator.h"
#include "page_files.h"

namespace levels {
namespace {

namespace fs = std::filesystem;

// Matches a part of a message, so a test need not spell out the rest of it. An empty report gives
// false.
bool anyFailureContains(const VerifyReport& r, const std::string& text) {
  for (const std::string& f : r.failures)
    if (f.find(text) != std::string::npos) return true;
  return false;
}

// Generated pages 0 and 8 (medians 3 and 6), kept as record lists.
class VerifyTest : public testing::Test {
 protected:
  // Runs once, before the first test. The sizes are asserted before pages[0] and later[0] are
  // read, since indexing an empty vector is undefined.
  static void SetUpTestSuite() {
    GeneratorOptions options;
    options.seed = 8080;
    options.jobs = 4;
    std::set<std::string> seen;
    auto pages = generatePages(0, 0, options, seen);
    auto later = generatePages(8, 8, options, seen);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(later.size(), 1u);
    for (const auto& l : pages[0]) page0_.push_back(l.text);
    for (const auto& l : later[0]) page8_.push_back(l.text);
  }

  // The number given here decides which page-level rules apply, whatever page the records were
  // generated for; PageLevelBars relies on that.
  static PageFile page(int number, const std::vector<std::string>& records) {
    return {number, "page_" + std::to_string(number) + ".txt", core::formatPage(records)};
  }

  static std::vector<std::string> page0_, page8_;
};

std::vector<std::string> VerifyTest::page0_, VerifyTest::page8_;

TEST_F(VerifyTest, GeneratedPagesPass) {
  VerifyReport r = verifyPages({page(0, page0_)});
  // front() is reached only when the list has an entry: the streamed message is evaluated only
  // after the check has failed.
  EXPECT_TRUE(r.failures.empty()) << r.failures.front();
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].levels, 20);
  EXPECT_GE(r.pages[0].median, 2);
}

TEST_F(VerifyTest, CatchesBrokenLevels) {
  struct Case {
    const char* expect;
    // A plain function pointer, so the lambdas of the table cannot capture anything; they work on
    // the records passed in.
    void (*spoil)(std::vector<std::string>&);
  };
  const Case kCases[] = {
      {"same board as", [](std::vector<std::string>& p) { p[4] = p[3]; }},
      {"solved at the start",
       [](std::vector<std::string>& p) { p[6] = ";4;68,12,12,72,0,3,3,3,3,3,3,3,3,3,3,3;0,1,2,3;2,5,5,0;68,12,12,72"; }},
      {"below 2",
       [](std::vector<std::string>& p) { p[7] = ";4;68,12,0,72,3,3,12,3,3,3,3,3,3,3,3,3;0,1,2,3;2,5,5,0;68,12,12,72"; }},
      {"cannot be solved",
       [](std::vector<std::string>& p) { p[8] = ";4;68,12,0,72,3,3,3,0,3,3,3,3,3,3,3,3;0,1,2,3;2,5,5,0;68,12,12,72"; }},
      {"does not parse", [](std::vector<std::string>& p) { p[9] = ";4;1,2,3"; }},
      {"fewer than four", [](std::vector<std::string>& p) {
         // Three entries in each of the last three fields, where the other records have four: the
         // route 0,1,3 skips cell 2.
         p[10] = ";4;68,12,0,72,3,3,12,3,3,3,3,3,3,3,3,3;0,1,3;2,5,0;68,12,72";
       }},
      {"hint is not a route",
       [](std::vector<std::string>& p) { p[11] = ";4;68,0,12,72,3,3,12,3,3,3,3,3,3,3,3,3;0,1,2,3;2,5,5,0;68,12,13,72"; }},
      {"no empty cell",
       [](std::vector<std::string>& p) { p[12] = ";4;68,12,62,72,3,3,3,3,3,3,3,3,3,3,3,3;0,1,2,3;2,5,5,0;68,12,60,72"; }},
      {"id 20 occurs 0 times", [](std::vector<std::string>& p) { p.pop_back(); }},
      {"the first level must be solved by one slide", [](std::vector<std::string>& p) { std::swap(p[0], p[1]); }},
  };
  for (const Case& c : kCases) {
    // A fresh copy for each case, because page0_ is shared by the whole suite and must stay as
    // generated.
    std::vector<std::string> records = page0_;
    c.spoil(records);
    VerifyReport r = verifyPages({page(0, records)});
    // Asks that the expected failure is among those reported, not that it is the only one;
    // spoiling a record may break several rules.
    EXPECT_TRUE(anyFailureContains(r, c.expect)) << c.expect;
  }
}

TEST_F(VerifyTest, PageLevelBars) {
  // A page 1 much easier than page 0.
  VerifyReport r = verifyPages({page(0, page8_), page(1, page0_)});
  // Page 0 holds the records with median 6 and page 1 those with median 3, so the median falls
  // from one page to the next.
  EXPECT_TRUE(anyFailureContains(r, "page 1: median")) << "median drop not caught";
  // Easy 4 x 4 levels as page 20 and page 12.
  r = verifyPages({page(20, page0_), page(12, page8_)});
  EXPECT_TRUE(anyFailureContains(r, "page 20: median"));
  EXPECT_TRUE(anyFailureContains(r, "page 20: no 5 x 5 board"));
  // The 6 is a count over the generated page 8, so a change to the seed or to the generator's mix
  // of board sizes can move it.
  EXPECT_TRUE(anyFailureContains(r, "page 12: only 6 of 20 boards are 5 x 5"));
}

TEST_F(VerifyTest, BadPageFiles) {
  VerifyReport r = verifyPages({{0, "page_0.txt", "{\"list\":["}, page(1, page8_), page(1, page8_)});
  EXPECT_TRUE(anyFailureContains(r, "page 0 (page_0.txt): not JSON"));
  EXPECT_TRUE(anyFailureContains(r, "page given twice"));
}

TEST_F(VerifyTest, EveryTileTypeOverThePackagedPages) {
  // Twenty-one copies of page 0 hold no conveyors, turnables or double corners.
  std::vector<PageFile> pages;
  // Fills every number from 0 to kPackagedPages - 1. Page 0 alone passes in GeneratedPagesPass
  // although it lacks these tile types, so the rule does not apply to a single page.
  for (int p = 0; p < core::kPackagedPages; ++p) pages.push_back(page(p, page0_));
  VerifyReport r = verifyPages(pages, 4);
  EXPECT_TRUE(anyFailureContains(r, "tile type 2 never occurs"));
  EXPECT_TRUE(anyFailureContains(r, "tile type 31 never occurs"));
  // A type that does occur must not be listed, or the two checks above would also pass with every
  // type reported.
  EXPECT_FALSE(anyFailureContains(r, "tile type 1 never occurs"));
}

// The input need not be sorted. With four values the middle two count, (2 + 3) / 2 = 2.5, and an
// empty list gives 0.
TEST(Median, EvenAndOdd) {
  EXPECT_DOUBLE_EQ(medianOf({3, 1, 2}), 2);
  EXPECT_DOUBLE_EQ(medianOf({4, 1, 2, 3}), 2.5);
  EXPECT_DOUBLE_EQ(medianOf({}), 0);
}

class CliTest : public testing::Test {
 protected:
  // Named after the running test, so tests do not meet in one directory. It is removed, not
  // recreated: a test that writes pages itself must create it first.
  void SetUp() override {
    dir_ = fs::path(PEBBLEWAY_BINARY_DIR) / "tests" / "levels" /
           (std::string("cli-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  // Empties both streams first, so the text checked after a run comes from that command alone.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return runCli(args, out_, err_);
  }
  fs::path dir_;
  std::ostringstream out_, err_;
};

// Exit code 2 stands for a command line that cannot be used; 1 is kept for pages that fail and 0
// for success.
TEST_F(CliTest, UsageErrors) {
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_EQ(run({"generate", "--pages", "3-1", "--seed", "1", "--out", dir_.string()}), 2);
  EXPECT_EQ(run({"generate", "--pages", "0-0", "--out", dir_.string()}), 2);
  EXPECT_EQ(run({"generate", "--pages", "0-0", "--seed", "-4", "--out", dir_.string()}), 2);
  EXPECT_EQ(run({"verify"}), 2);
  EXPECT_EQ(run({"verify", "--jobs", "0", "x"}), 2);
  EXPECT_EQ(run({"solve"}), 2);
  EXPECT_NE(err_.str().find("usage"), std::string::npos);
}

TEST_F(CliTest, GenerateThenVerifyAndStats) {
  ASSERT_EQ(run({"generate", "--pages", "2-3", "--seed", "11", "--out", dir_.string(), "--jobs", "3"}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(dir_ / "page_2.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "page_3.txt"));
  EXPECT_EQ(run({"verify", dir_.string()}), 0) << out_.str();
  // Two pages of 20 levels each make the 40.
  EXPECT_NE(out_.str().find("2 pages, 40 levels solved, 0 failures"), std::string::npos) << out_.str();
  EXPECT_EQ(run({"stats", dir_.string()}), 0);
  EXPECT_NE(out_.str().find("\n   2     20"), std::string::npos) << out_.str();
  // Regenerating with the pages given as earlier content yields new levels.
  fs::path other = dir_ / "other";
  ASSERT_EQ(run({"generate", "--pages", "2-3", "--seed", "11", "--out", other.string(), "--avoid", dir_.string()}), 0);
  EXPECT_EQ(run({"verify", dir_.string(), other.string()}), 1);  // page given twice
  // The exit code 1 comes from the repeated page numbers; no shared board may be reported, which
  // shows that --avoid took effect although seed and pages are the same.
  EXPECT_EQ(out_.str().find("same board"), std::string::npos) << out_.str();
}

TEST_F(CliTest, VerifyFailsOnABadPage) {
  fs::create_directories(dir_);
  std::string why;
  ASSERT_TRUE(writePage(dir_.string(), 0, {";4;1"}, &why)) << why;
  EXPECT_EQ(run({"verify", dir_.string()}), 1);
  EXPECT_NE(out_.str().find("FAIL page 0 id 1 (level 1): does not parse"), std::string::npos) << out_.str();
  // A path that does not exist counts as a failed verification, not as a usage error.
  EXPECT_EQ(run({"verify", (dir_ / "missing").string()}), 1);
}

TEST_F(CliTest, SolveARecordAndAPage) {
  EXPECT_EQ(run({"solve", ";4;68,0,12,72,3,3,12,3,3,3,3,3,3,3,3,3;0,1,2,3;2,5,5,0;68,12,12,72"}), 0);
  // Cell 1 is the gap: the tile of cell 2 moves left into it, which frees cell 2 for the tile of
  // cell 6.
  EXPECT_EQ(out_.str(), "record: 2 moves: slide 2>1 slide 6>2\n");
  // A record that does not parse is told in the output, while the exit code stays 0.
  EXPECT_EQ(run({"solve", ";4;1;2"}), 0);
  EXPECT_NE(out_.str().find("does not parse"), std::string::npos);
  fs::create_directories(dir_);
  std::string why;
  // The route fields are mere zeros, yet the answer is the same slide as for a full record: solve
  // goes by the board.
  ASSERT_TRUE(writePage(dir_.string(), 5, {";4;68,12,0,72,3,3,12,3,3,3,3,3,3,3,3,3;0;0;0"}, &why));
  EXPECT_EQ(run({"solve", (dir_ / "page_5.txt").string()}), 0);
  EXPECT_EQ(out_.str(), "id 1: 1 moves: slide 6>2\n");
}

}  // namespace
}  // namespace levels
