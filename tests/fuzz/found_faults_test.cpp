// The faults the fuzz targets (and reading the readers) turned up, each as
// the smallest case that showed it.
#include <gtest/gtest.h>

#include <string>

#include "core/core_log.h"
#include "core/level_pages.h"
#include "core/level_record.h"
#include "eng/app/script_reader.h"
#include "eng/base/log.h"
#include "net/page_check.h"
#include "net/page_link.h"
#include "net/update_config.h"

namespace {

class Quiet : public testing::Test {
 protected:
  void SetUp() override {
    eng::setLogQuiet(true);
    core::setLogSink([](const std::string&) {});
  }
  void TearDown() override {
    eng::setLogQuiet(false);
    core::setLogSink(nullptr);
  }
};

// A record whose last field is empty was written so that it read back as
// five fields, and so as no level at all.
TEST_F(Quiet, RecordWithEmptyRouteCodesReadsBackAsWritten) {
  const char* texts[] = {
      ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;;",
      ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;;;;",
      ";5;64,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,72;0;;;7",
  };
  for (const char* text : texts) {
    auto record = core::parseLevelRecord(text);
    ASSERT_TRUE(record) << text;
    auto again = core::parseLevelRecord(core::formatLevelRecord(*record));
    ASSERT_TRUE(again) << core::formatLevelRecord(*record);
    EXPECT_EQ(*again, *record) << text;
  }
}

// Times and coordinates beyond any hand-written script made the frame
// arithmetic overflow (a float-to-int conversion out of range) or asked for
// one plan entry per frame of a year-long wait.
TEST(ScriptBounds, OutOfRangeTimesAndCoordinatesAreMalformedLines) {
  const char* refused[] = {
      "wait 1e30\n", "wait 604801\n", "drag 0 0 1e30 0\n", "drag 0 0 10 10 601\n",
      "tap 100001 0\n", "move 0 -1e9\n", "drag -3e38 0 3e38 0\n",
  };
  for (const char* text : refused) {
    auto r = eng::parseScript(text);
    EXPECT_EQ(r.errorLine, 1) << text;
    EXPECT_TRUE(r.commands.empty()) << text;
  }
  auto ok = eng::parseScript("wait 604800\ndrag -100000 0 100000 0 600\n");
  ASSERT_EQ(ok.errorLine, 0) << ok.error;
  ASSERT_EQ(ok.commands.size(), 2u);
}

TEST(ScriptBounds, AWeekLongWaitIsACountNotAFramePerEntry) {
  auto r = eng::parseScript("wait 604800\n");
  ASSERT_EQ(r.errorLine, 0);
  eng::ScriptPlan plan = eng::planScriptCommand(r.commands[0], 1.0 / 60);
  EXPECT_TRUE(plan.frames.empty());
  EXPECT_EQ(plan.idleFrames, 604800LL * 60);
}

TEST(ScriptBounds, TheLongestDragStaysSmall) {
  auto r = eng::parseScript("drag -100000 -100000 100000 100000 600\n");
  ASSERT_EQ(r.errorLine, 0);
  eng::ScriptPlan plan = eng::planScriptCommand(r.commands[0], 1.0 / 60);
  EXPECT_EQ(plan.frames.size(), 600u * 60 + 2);
  size_t events = 0;
  for (const auto& f : plan.frames) events += f.size();
  EXPECT_EQ(events, 28285u + 2);  // ceil(282842.7 / 10) moves, the press and the lift
}

// Bytes that are not UTF-8 made a page, a link or a configuration that the
// game stored for good, passed to the HTTP client or showed to the player.
TEST_F(Quiet, TextsThatAreNotUtf8AreRefused) {
  const std::string bad[] = {"\xc3\x28", "\xff", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"};
  for (const std::string& b : bad) {
    EXPECT_FALSE(net::isLevelPage("{\"list\":[{\"id\":1,\"data\":\"" + b + "\"}]}")) << b;
    EXPECT_FALSE(net::parseUpdateConfig("{\"text\":\"" + b + "\"}")) << b;
    net::PageLink link = net::parsePageLink("{\"data\":\"http://host/page_21" + b + ".txt\"}");
    EXPECT_NE(link.kind, net::PageLink::Kind::Url) << b;
    EXPECT_FALSE(net::isHttpUrl("http://host/" + b));
  }
  // Proper UTF-8 stays welcome where text is shown.
  auto config = net::parseUpdateConfig("{\"text\":\"C\xc3\xb3 b\xe1\xba\xa3n m\xe1\xbb\x9bi\"}");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->text, "C\xc3\xb3 b\xe1\xba\xa3n m\xe1\xbb\x9bi");
  const std::string page = core::formatPage(std::vector<std::string>(20, ";4;0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0;0;2;0"));
  EXPECT_TRUE(net::isLevelPage("{\"note\":\"\xc3\xa9\"," + page.substr(1)));
}

}  // namespace
