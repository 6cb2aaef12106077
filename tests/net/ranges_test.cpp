// A Range request is answered alike by both servers, as RFC 9110 reads it:
// a last byte past the end is clamped, a first byte at or past the end (or
// the last 0 bytes) is 416 with the length the client may ask within, and
// every answer sends exactly the bytes its head announces, so a request
// behind it on the connection is still answered. Pages, the browser build
// and the policy pages are all files on the nginx site.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends.h"
#include "loopback.h"
#include "page_name.h"
#include "scratch.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;

struct Row {
  const char* name;
  const char* range;
  int status;
  // With 206, the bytes sent; with 416, nothing of the page.
  size_t first = 0;
  size_t count = 0;
};

std::vector<Row> rows(size_t size) {
  return {
      {"a piece", "bytes=2-5", 206, 2, 4},
      {"a last byte past the end, clamped", "bytes=0-1048575", 206, 0, size},
      {"from a byte to the end", "bytes=7-", 206, 7, size - 7},
      {"the last bytes", "bytes=-3", 206, size - 3, 3},
      {"more last bytes than there are", "bytes=-99999999", 206, 0, size},
      {"a first byte far past the end", "bytes=999999999-", 416},
      {"the last 0 bytes", "bytes=-0", 416},
      {"a first byte after the last", "bytes=5-2", 416},
      {"not a number", "bytes=abc", 416},
      {"another unit", "items=0-1", 200, 0, size},
  };
}

std::string get(const std::string& target, const std::string& range, bool keep = false) {
  return "GET " + target + " HTTP/1.1\r\nHost: x\r\nRange: " + range + "\r\n" + (keep ? "" : "Connection: close\r\n") +
         "\r\n";
}

void expectAnswer(const RawAnswer& a, int status, const std::string& body, size_t first, size_t count,
                  const std::string& what) {
  EXPECT_EQ(a.status, status) << what;
  EXPECT_EQ(headerOf(a, "Content-Length"), std::to_string(a.body.size())) << what;
  if (status == 206) {
    EXPECT_TRUE(a.body == body.substr(first, count)) << what << ": " << a.body.size() << " bytes";
    EXPECT_EQ(headerOf(a, "Content-Range"), "bytes " + std::to_string(first) + "-" + std::to_string(first + count - 1) +
                                                "/" + std::to_string(body.size()))
        << what;
  } else if (status == 416) {
    EXPECT_EQ(headerOf(a, "Content-Range"), "bytes */" + std::to_string(body.size())) << what;
  } else {
    EXPECT_TRUE(a.body == body) << what << ": " << a.body.size() << " bytes";
  }
}

TEST(BothServers, AnswerRangesAlike) {
  if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  TempDir dir("ranges");
  const std::string pages = dir / "pages";
  std::filesystem::create_directories(pages);
  for (int p : {21, 22}) writeFile(pages + "/" + ps::pageFileName(p), fixturePage(p));
  const std::string page = fixturePage(21);
  std::string why;
  const auto backends = startBoth(pages, "", why);
  ASSERT_FALSE(backends.empty()) << why;
  const Backend& embedded = *backends[0];

  const std::string lastByte = "bytes=" + std::to_string(page.size() - 1) + "-";
  const std::string atTheEnd = "bytes=" + std::to_string(page.size()) + "-" + std::to_string(page.size() + 6);
  for (const auto& b : backends) {
    for (const Row& row : rows(page.size())) {
      const RawExchange x = rawExchange(b->port(), get("/pages/page_21.txt", row.range), 5, 1);
      ASSERT_EQ(x.answers.size(), 1u) << b->name() << ": " << row.name;
      expectAnswer(x.answers[0], row.status, page, row.first, row.count, b->name() + ": " + row.name);
    }
    const RawExchange last = rawExchange(b->port(), get("/pages/page_21.txt", lastByte), 5, 1);
    ASSERT_EQ(last.answers.size(), 1u) << b->name();
    expectAnswer(last.answers[0], 206, page, page.size() - 1, 1, b->name() + ": the last byte");

    // A range just past the end, then a request on the same connection:
    // the first answer sends what it announces, so the second comes whole.
    const RawExchange x =
        rawExchange(b->port(), get("/pages/page_21.txt", atTheEnd, true) + get("/pages/page_22.txt", "bytes=0-"), 5, 2);
    ASSERT_EQ(x.answers.size(), 2u) << b->name() << ": " << x.rest.substr(0, 200);
    expectAnswer(x.answers[0], 416, page, 0, 0, b->name() + ": just past the end");
    expectAnswer(x.answers[1], 206, fixturePage(22), 0, fixturePage(22).size(), b->name() + ": after it");
  }

  // Several ranges: nginx sends them as parts of one answer; the embedded
  // server sends the whole page, as a server may.
  const RawExchange several = rawExchange(embedded.port(), get("/pages/page_21.txt", "bytes=0-1,5-6"), 5, 1);
  ASSERT_EQ(several.answers.size(), 1u);
  expectAnswer(several.answers[0], 200, page, 0, page.size(), "several ranges");
}

// The browser build's files go out piece by piece from the file; a range
// of one is cut from the file the same way, however large.
TEST(BothServers, AnswerRangesOfTheBrowserBuildAlike) {
  if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  if (brotliStaticModule().empty()) GTEST_SKIP() << "nginx's brotli_static module is not installed (scripts/setup); skipped";
  TempDir dir("web_ranges");
  const std::string web = dir / "web";
  std::filesystem::create_directories(dir / "pages");
  std::filesystem::create_directories(web);
  std::string data;
  for (size_t i = 0; data.size() < 405264; ++i) data += std::to_string(i * 7919) + ",";
  data.resize(405264);
  writeFile(web + "/pebbleway.html", "<!doctype html><title>page</title>");
  writeFile(web + "/pebbleway.data", data);
  std::string why;
  const auto backends = startBoth(dir / "pages", web, why);
  ASSERT_FALSE(backends.empty()) << why;
  for (const auto& b : backends) {
    for (const Row& row : rows(data.size())) {
      const RawExchange x = rawExchange(b->port(), get("/pebbleway.data", row.range), 10, 1);
      ASSERT_EQ(x.answers.size(), 1u) << b->name() << ": " << row.name;
      expectAnswer(x.answers[0], row.status, data, row.first, row.count, b->name() + ": " + row.name);
    }
    const RawExchange tail = rawExchange(b->port(), get("/pebbleway.data", "bytes=400000-"), 10, 1);
    ASSERT_EQ(tail.answers.size(), 1u) << b->name();
    expectAnswer(tail.answers[0], 206, data, 400000, data.size() - 400000, b->name() + ": the tail");
  }
}

}  // namespace
