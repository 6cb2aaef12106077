// The content-server answers as the game reads them: request paths, the
// page-link answer, the downloaded-page check and the update check answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/level_pages.h"
#include "eng/base/log.h"
#include "json/bounded_parse.h"
#include "net/content_paths.h"
#include "net/page_check.h"
#include "net/page_link.h"
#include "net/settings.h"
#include "net/update_config.h"

namespace {

using net::PageLink;

// Collects the log lines a parser writes, so a test can check the result of a call and its logged
// reason together. The lines pile up for the whole test, so tests that look at one text at a time
// clear them before each call.
class AnswerParsing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture by pointer, so it must be taken out again before the fixture
    // is gone. The one it replaces is kept for TearDown.
    previous_ = eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    eng::setLogQuiet(true);
  }
  void TearDown() override {
    // Left in place, the capturing sink would push into a destroyed vector at the next log line of
    // a later test.
    eng::setLogSink(previous_);
    eng::setLogQuiet(false);
  }
  std::vector<std::string> lines;

 private:
  eng::LogSink previous_;
};

TEST(ContentPaths, RequestsCarryTheFixedPathsAndQueries) {
  EXPECT_EQ(net::pageLinkPath(21), "/MiniGame/quarryservice/getpebbleway?page=21");
  EXPECT_EQ(net::pageLinkPath(0), "/MiniGame/quarryservice/getpebbleway?page=0");
  EXPECT_EQ(net::updateCheckPath(net::kUpdatePlatform, "vi", 37, net::kGameVersion),
            "/paymentgame/naptien/getverupdate?platform=ANDROID&lang=vi&gameid=37&version=102");
  EXPECT_EQ(net::contentUrl("localhost", 7982, net::pageLinkPath(22)),
            "http://localhost:7982/MiniGame/quarryservice/getpebbleway?page=22");
  // A page served over TLS asks its content the same way.
  const std::string scheme = buildSettings().contentScheme;
  // The settings are shared by the whole process, and contentUrl reads the scheme from them at the
  // call. The check below is an EXPECT, which goes on after a failure, so the old scheme is put
  // back for later tests either way.
  buildSettings().contentScheme = "https";
  EXPECT_EQ(net::contentUrl("game.example", 443, net::pageLinkPath(22)),
            "https://game.example:443/MiniGame/quarryservice/getpebbleway?page=22");
  buildSettings().contentScheme = scheme;
}

TEST(HttpUrl, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://127.0.0.1:7982/pages/page_21.txt", true},
      {"https://cdn.example/pages/page_21.txt", true},
      {"HTTP://HOST/x", true},
      {"http://host", true},
      {"http://host?x=1", true},
      {"file:///etc/passwd", false},
      {"ftp://host/page", false},
      {"javascript:alert(1)", false},
      {"http://", false},
      {"http:///path", false},
      {"http:/host/path", false},
      {"//host/path", false},
      {"/pages/page_21.txt", false},
      {"", false},
      {" http://host/x", false},
      {"http://host/a b", false},
      {"http://host/x\n", false},
      {"httpx://host/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(net::isHttpUrl(c.url), c.ok) << c.url;
}

TEST_F(AnswerParsing, PageLinkAnswers) {
  struct Case {
    std::string body;
    PageLink::Kind kind;
    const char* url;
  };
  // The kinds split in steps. Text that is not a whole JSON object is NotJson, even a valid array
  // or string. An object whose data is absent, empty or not a string is NoUrl. A string that is no
  // http or https URL is BadUrl, and its text is kept in url.
  const std::vector<Case> cases = {
      {R"({"data":"http://127.0.0.1:7982/pages/page_21.txt"})", PageLink::Kind::Url,
       "http://127.0.0.1:7982/pages/page_21.txt"},
      {R"({"status":1,"data":"https://h/p.txt","extra":[1,2]})", PageLink::Kind::Url, "https://h/p.txt"},
      {R"({"data":""})", PageLink::Kind::NoUrl, ""},
      {R"({})", PageLink::Kind::NoUrl, ""},
      {R"({"data":null})", PageLink::Kind::NoUrl, ""},
      {R"({"data":21})", PageLink::Kind::NoUrl, ""},
      {R"({"data":["http://h/x"]})", PageLink::Kind::NoUrl, ""},
      {R"({"data":"file:///etc/passwd"})", PageLink::Kind::BadUrl, "file:///etc/passwd"},
      {R"({"data":"page_21.txt"})", PageLink::Kind::BadUrl, "page_21.txt"},
      {R"(["http://h/x"])", PageLink::Kind::NotJson, ""},
      {R"("http://h/x")", PageLink::Kind::NotJson, ""},
      {"<html>502 Bad Gateway</html>", PageLink::Kind::NotJson, ""},
      {R"({"data":"http://h/x")", PageLink::Kind::NotJson, ""},
      {"", PageLink::Kind::NotJson, ""},
  };
  for (const Case& c : cases) {
    const PageLink link = net::parsePageLink(c.body);
    EXPECT_EQ(link.kind, c.kind) << c.body;
    EXPECT_EQ(link.url, c.url) << c.body;
  }
}

TEST_F(AnswerParsing, BadPageLinksAreLoggedWithoutControlCharacters) {
  // Copied raw into the log, the line break in this answer would make its second half look like an
  // entry of its own.
  net::parsePageLink("garbage\nforged line");
  net::parsePageLink(R"({"data":"gopher://h/"})");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("not JSON"), std::string::npos);
  EXPECT_EQ(lines[0].find('\n'), std::string::npos);
  EXPECT_NE(lines[1].find("gopher://h/"), std::string::npos);
  lines.clear();
  net::parsePageLink(R"({"data":""})");
  EXPECT_TRUE(lines.empty()) << "a page that is not ready yet is not an error";
}

// What makes a page playable is the level reader's own check (tested with
// it); here the answers of a server, whole.
TEST_F(AnswerParsing, DownloadedPageMustHoldTwentyPlayableLevels) {
  // The same level twenty times over makes a full page. formatPage ends it with the closing brace,
  // which the cases below rely on when they cut the text.
  const std::string full = core::formatPage(std::vector<std::string>(
      20, ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72"));
  struct Case {
    std::string text;
    bool page;
  };
  // The second case drops the opening brace and puts another member and a blank in front, so
  // neither the place of the list nor outer whitespace matters. The last gives its length, 5,
  // because a plain literal would end at the zero byte and the junk would never be tested.
  const std::vector<Case> cases = {
      {full, true},
      {" {\"other\":1," + full.substr(1) + "\n", true},
      {R"({"list":[{"id":1,"data":"1;2;4"}]})", false},
      {R"({"list":[]})", false},
      {R"({"list":{}})", false},
      {R"({"list":"[]"})", false},
      {R"({"lists":[]})", false},
      {R"([{"id":1}])", false},
      {full.substr(0, full.size() - 1), false},
      {"<html><body>Service Unavailable</body></html>", false},
      {"", false},
      {full + std::string("\0junk", 5), false},
  };
  for (const Case& c : cases) {
    lines.clear();
    EXPECT_EQ(net::isLevelPage(c.text), c.page) << c.text;
    // An accepted page must log nothing and a refused one at least one line, so both directions
    // are checked at once.
    EXPECT_EQ(lines.empty(), c.page) << c.text << ": a refused page says why";
  }
}

TEST_F(AnswerParsing, UpdateConfigMembers) {
  auto full = net::parseUpdateConfig(
      R"({"link":"https://store/app","text":"New levels","img":"i","linkpr":"lp","imgpr":"ip","setting":"3-5-2"})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->link, "https://store/app");
  EXPECT_EQ(full->text, "New levels");
  EXPECT_EQ(full->img, "i");
  EXPECT_EQ(full->linkpr, "lp");
  EXPECT_EQ(full->imgpr, "ip");
  EXPECT_EQ(full->setting, "3-5-2");

  auto odd = net::parseUpdateConfig(R"({"link":7,"text":null,"setting":["3-5-2"],"img":"x"})");
  ASSERT_TRUE(odd) << "members of the wrong type count as empty, the rest is read";
  EXPECT_EQ(odd->link, "");
  EXPECT_EQ(odd->text, "");
  EXPECT_EQ(odd->setting, "");
  EXPECT_EQ(odd->img, "x");

  auto empty = net::parseUpdateConfig(R"({"link":"","text":"","img":"","linkpr":"","imgpr":"","setting":""})");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->link, "");
  EXPECT_EQ(empty->setting, "");

  // An array and a bare string are valid JSON but have no members, so they are refused as well;
  // the last text lacks its closing brace.
  for (const char* bad : {"", "not json", "[1,2]", "\"link\"", R"({"link":"x")"})
    EXPECT_FALSE(net::parseUpdateConfig(bad)) << bad;
}

// Each answer with arrays nested inside one of its members: at the limit it
// is read, past it (closed or not) it is refused like text that is not JSON,
// and a player's game never overflows its stack on it.
TEST_F(AnswerParsing, DeepNestingIsRefusedWithALogLine) {
  struct Reader {
    const char* name;
    std::string open;  // a valid answer up to a member's value, one level deep
    std::function<bool(const std::string&)> reads;
  };
  const std::string page = core::formatPage(std::vector<std::string>(
      20, ";4;68,12,12,72,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2,3;2,5,5,0;68,12,12,72"));
  // Each opening text is already a good answer apart from the extra member x, so a refusal can
  // come only from what is nested in x. For the page the closing brace is cut off to make room for
  // that member.
  const std::vector<Reader> readers = {
      {"page link", R"({"data":"http://h/p.txt","x":)",
       [](const std::string& t) { return net::parsePageLink(t).kind == PageLink::Kind::Url; }},
      {"page check", page.substr(0, page.size() - 1) + R"(,"x":)",
       [](const std::string& t) { return net::isLevelPage(t); }},
      {"update check", R"({"link":"https://store/app","x":)",
       [](const std::string& t) { return net::parseUpdateConfig(t).has_value(); }},
  };
  // The object around the arrays takes one level itself. With a limit of 64, 63 arrays inside it
  // are read and 64 are refused.
  const size_t inner = json::kMaxNesting - 1;
  for (const Reader& r : readers) {
    const std::string atLimit = r.open + std::string(inner, '[') + std::string(inner, ']') + "}";
    EXPECT_TRUE(r.reads(atLimit)) << r.name << " at the limit";
    const std::string deep = r.open + std::string(inner + 1, '[') + std::string(inner + 1, ']') + "}";
    // These brackets are never closed, yet the reason below must still be the depth: the reader
    // has to stop at the limit and not run to the end of the text first.
    const std::string hostile = r.open + std::string(200000, '[');
    for (const std::string* text : {&deep, &hostile}) {
      lines.clear();
      EXPECT_FALSE(r.reads(*text)) << r.name << ", " << text->size() << " bytes";
      ASSERT_EQ(lines.size(), 1u) << r.name;
      EXPECT_NE(lines[0].find("not JSON (nested deeper than 64 levels"), std::string::npos) << lines[0];
    }
  }
}

TEST(UpdateConfig, GiftSourcesAreTheSecondSettingField) {
  struct Case {
    const char* setting;
    const char* sources;
  };
  const Case cases[] = {
      {"3-5-2", "5"}, {"3-1,4,2-0", "1,4,2"}, {"3", ""}, {"3--2", ""}, {"", ""}, {"-7", "7"}, {"3-5", "5"},
      {"3-5-", "5"},
  };
  // The field runs from the first dash to the second, or to the end when there is no second. So
  // "3-1,4,2-0" gives "1,4,2", "-7" has an empty first field and gives "7", and "3--2" gives
  // nothing.
  for (const Case& c : cases) EXPECT_EQ(net::giftSourcesFromSetting(c.setting), c.sources) << c.setting;
}

}  // namespace
