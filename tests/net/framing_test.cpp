// What a client sends after the head of a request is either that request's
// body or the next request, and the embedded server must never take one for
// the other: a body is read and dropped whatever the method, and after a
// refused request the connection is closed, since the rest of it cannot be
// trusted to start a request. Raw bytes on one connection each.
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

const std::string kPage21 = "GET /pages/page_21.txt HTTP/1.1\r\nHost: x\r\n";
// A request hidden where a body is; serving it would smuggle it past
// anything in front of the server that reads the framing correctly.
const std::string kHidden = "GET /pages/page_22.txt HTTP/1.1\r\nHost: x\r\n\r\n";
const std::string kLast = "GET /pages/page_0.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

std::string chunked(const std::string& body) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

class RequestFraming : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(pages);
    for (int p : {0, 21, 22}) writeFile(pages + "/" + ps::pageFileName(p), fixturePage(p));
    std::string why;
    ASSERT_TRUE(backend->start(pages, "", why)) << why;
  }
  TempDir dir{"framing"};
  std::string pages = dir / "pages";
  std::unique_ptr<Backend> backend = makeEmbeddedServer();
};

TEST_F(RequestFraming, BodiesAreDroppedAndRefusalsEndTheConnection) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> statuses;  // the answers, in order; then the server closes
    std::vector<int> pagesServed;  // the page each answer holds (-1: none)
  };
  const std::vector<Case> cases = {
      {"GET with a Content-Length body", kPage21 + "Content-Length: " + std::to_string(kHidden.size()) + "\r\n\r\n" +
                                             kHidden + kLast,
       {200, 200}, {21, 0}},
      {"GET with a chunked body", kPage21 + "Transfer-Encoding: chunked\r\n\r\n" + chunked(kHidden) + kLast,
       {200, 200}, {21, 0}},
      {"chunked coding named in capitals", kPage21 + "Transfer-Encoding: CHUNKED\r\n\r\n" + chunked(kHidden) + kLast,
       {200, 200}, {21, 0}},
      {"POST to a page with a body", "POST /pages/page_21.txt HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                         std::to_string(kHidden.size()) + "\r\n\r\n" + kHidden + kLast,
       {405, 200}, {-1, 0}},
      {"lines ended by a bare LF", "GET /pages/page_21.txt HTTP/1.1\nHost: x\n\n" + kLast, {200, 200}, {21, 0}},
      {"a bad page number, then a request", "GET /MiniGame/quarryservice/getpebbleway?page=x HTTP/1.1\r\n\r\n" + kLast,
       {400}, {}},
      {"not a request line, then headers", "HELLO\r\nHost: x\r\n\r\n" + kLast, {400}, {}},
      {"both a length and a coding", kPage21 + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + kLast,
       {400}, {}},
      {"two lengths", kPage21 + "Content-Length: 0\r\nContent-Length: 46\r\n\r\n" + kHidden, {400}, {}},
      {"a length that is no number", kPage21 + "Content-Length: 4x\r\n\r\n" + kHidden, {400}, {}},
      {"a coding other than chunked", kPage21 + "Transfer-Encoding: gzip\r\n\r\n" + kHidden, {501}, {}},
      {"a body past the limit", kPage21 + "Content-Length: 99999999999\r\n\r\n" + kHidden, {413}, {}},
      {"a broken chunk", kPage21 + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + kHidden, {200}, {21}},
  };
  for (const Case& c : cases) {
    const size_t before = backend->requestLog().size();
    const RawExchange x = rawExchange(backend->port(), c.bytes, 5);
    std::vector<int> statuses;
    for (const RawAnswer& a : x.answers) statuses.push_back(a.status);
    EXPECT_EQ(statuses, c.statuses) << c.name;
    EXPECT_TRUE(x.closed) << c.name << ": the connection stayed open";
    EXPECT_EQ(x.rest, "") << c.name;
    for (size_t i = 0; i < c.pagesServed.size() && i < x.answers.size(); ++i)
      if (c.pagesServed[i] >= 0) EXPECT_EQ(x.answers[i].body, fixturePage(c.pagesServed[i])) << c.name << ", answer " << i;
    for (const RawAnswer& a : x.answers) {
      EXPECT_NE(a.body, fixturePage(22)) << c.name << ": the hidden request was served";
      if (a.status >= 400 && a.status != 405) EXPECT_NE(a.headers.find("Connection: close"), std::string::npos) << c.name;
    }
    // One log line per answer: nothing else the client sent was taken
    // for a request.
    const std::vector<std::string> log = backend->requestLog();
    ASSERT_EQ(log.size() - before, c.statuses.size()) << c.name;
    for (size_t i = before; i < log.size(); ++i) EXPECT_EQ(log[i].find("Host"), std::string::npos) << log[i];
  }
}

TEST_F(RequestFraming, AKeptAliveConnectionGoesOnAfterADroppedBody) {
  // No Connection: close this time: the server keeps the connection and
  // answers each request once its body is dropped.
  const std::string bytes = kPage21 + "Content-Length: 3\r\n\r\nabc" + kPage21 + "\r\n";
  const RawExchange x = rawExchange(backend->port(), bytes, 1);
  ASSERT_EQ(x.answers.size(), 2u);
  EXPECT_EQ(x.answers[0].body, fixturePage(21));
  EXPECT_EQ(x.answers[1].body, fixturePage(21));
  EXPECT_FALSE(x.closed);
}

}  // namespace
