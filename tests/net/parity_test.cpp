// The embedded server and the nginx site are two ways to serve one set of
// endpoints, so every request gets the same answer from both: one table of
// raw requests, each sent on its own connection to both, with the status
// and body of every answer compared row by row (each server's own address
// in a page link read as one). The expected answer is in the table too, so
// a row where both are wrong the same way fails as well. One difference is
// known and kept, in its own rows: a configuration file that is not a JSON
// object.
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

// Serves both as the file's contents and as the expected body, so a configuration that is a JSON
// object must come back byte for byte, not written out anew.
const char* const kConfig = R"({"link":"https://store.example/app","text":"New levels!","setting":"3-5-2"})";
// What the embedded server answers when the file is not a JSON object: every field present and
// empty, so the reader still gets valid JSON.
const char* const kEmptyConfig = R"({"link":"","text":"","img":"","linkpr":"","imgpr":"","setting":""})";
const std::string kLink = "/MiniGame/quarryservice/getpebbleway";
const std::string kUpdate = "/paymentgame/naptien/getverupdate?platform=ANDROID&lang=en&gameid=37&version=102";

// Asks for the connection to be closed, so the exchange ends with this answer. Extra headers go
// between Host and Connection and must each bring their own CRLF, or they would run into the next
// line.
std::string get(const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n";
}

// The same on a connection kept open for what follows.
std::string getKept(const std::string& target) { return "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"; }

// A GET with a body, on a connection left open. A server that did not read the body away would
// take its bytes for the start of the next request, and the second answer of the row would be
// wrong.
std::string withBody(const std::string& body) {
  return "GET /pages/page_21.txt HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

// Counting from 10000 gives every header a name of its own and the same length, so neither merging
// of repeated names nor a growing line blurs the count.
std::string manyHeaders(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "X-Header-" + std::to_string(10000 + i) + ": value\r\n";
  return text;
}

std::string error(const char* why) { return std::string(R"({"error":")") + why + "\"}"; }
// The page address on the name the request came by (Host: x in every
// request above); BASE stands for the server's own address.
std::string linkTo(int page, const std::string& base = "http://x") {
  return R"({"data":")" + base + "/pages/page_" + std::to_string(page) + R"(.txt"})";
}

// The Host line comes in whole, with its CRLF, so a row can send a malformed one or two of them.
std::string getFromHost(const std::string& target, const std::string& hostLine) {
  return "GET " + target + " HTTP/1.1\r\n" + hostLine + "Connection: close\r\n\r\n";
}

// A header block that frames the request differently for a reader that
// takes the line as a header of its own.
std::string withHeaders(const std::string& target, const std::string& lines) {
  // The lines follow Host unaltered. One that starts with a space therefore reads as a
  // continuation of the Host line to a reader that accepts folding, and as a header of its own to
  // one that strips the space.
  return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + lines + "Connection: close\r\n\r\n";
}

// Read from the source tree at run time, so an edited policy text needs no change in the table.
std::string policyPage(const std::string& name) {
  return readFile(std::string(PEBBLEWAY_SOURCE_DIR) + "/server/policy/" + name + ".html");
}

// Only these two are compared; other headers of an answer may differ between the servers without
// failing a row.
struct Answer {
  int status;
  std::string body;
};

// One request text, which may hold several requests back to back, and the answers due on that
// connection. Fewer answers than requests means the server must close after the last one listed: a
// refused path followed by a good request expects a single 400.
struct Row {
  const char* name;
  std::string request;
  std::vector<Answer> answers;  // in order, on the one connection
  // Null leaves the file as the row before left it, while "" empties it. Rows therefore depend on
  // their order: the one named "mended" puts a good configuration back after the two broken ones.
  const char* config = nullptr;  // written to the configuration file first
  // The one known difference: nginx cannot look inside the configuration
  // file, so it sends a broken one as it stands (see the endpoint file).
  std::vector<Answer> nginxAnswers = {};
};

// Built on the call because the rows take in fixture pages and policy files. The set of pages they
// count on is made by the test: 0, 21 and 22 are files, 30 is a directory and 23 does not exist. A
// new row that needs another page has to add it there.
std::vector<Row> rows() {
  const std::string page21 = fixturePage(21);
  return {
      {"page link", get(kLink + "?page=21"), {{200, linkTo(21)}}},
      {"page link, Host with a port", getFromHost(kLink + "?page=21", "Host: 192.168.1.20:7982\r\n"),
       {{200, linkTo(21, "http://192.168.1.20:7982")}}},
      {"page link, IPv6 Host", getFromHost(kLink + "?page=21", "Host: [::1]:7982\r\n"),
       {{200, linkTo(21, "http://[::1]:7982")}}},
      {"page link, Host with a quote", getFromHost(kLink + "?page=21", "Host: a\"b\r\n"), {{200, linkTo(21, "BASE")}}},
      {"page link, Host with user info", getFromHost(kLink + "?page=21", "Host: u@x\r\n"),
       {{200, linkTo(21, "BASE")}}},
      {"page link, no Host", "GET " + kLink + "?page=21 HTTP/1.0\r\n\r\n", {{200, linkTo(21, "BASE")}}},
      {"page link, no such page", get(kLink + "?page=23"), {{200, R"({"data":""})"}}},
      {"page link, a directory", get(kLink + "?page=30"), {{200, R"({"data":""})"}}},
      {"page number percent-encoded", get(kLink + "?page=%32%31"), {{400, error("bad page number")}}},
      {"page parameter repeated", get(kLink + "?page=21&page=22"), {{400, error("one page number expected")}}},
      {"page parameter repeated in capitals", get(kLink + "?page=21&PAGE=22"),
       {{400, error("one page number expected")}}},
      {"page parameter repeated without a value", get(kLink + "?page=21&page"),
       {{400, error("one page number expected")}}},
      {"page parameter in capitals", get(kLink + "?PAGE=21"), {{400, error("bad page number")}}},
      {"page parameter name encoded", get(kLink + "?%70age=21"), {{400, error("bad page number")}}},
      {"no page parameter", get(kLink + "?pages=21"), {{400, error("bad page number")}}},
      {"POST to the page link", "POST " + kLink + "?page=21 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       {{405, error("method not allowed")}}},
      {"DELETE of a page", "DELETE /pages/page_21.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       {{405, error("method not allowed")}}},
      {"page", get("/pages/page_21.txt"), {{200, page21}}},
      {"page, name percent-encoded", get("/pages/page_%32%31.txt"), {{200, page21}}},
      {"page, doubled slash in front", get("//pages/page_21.txt"), {{400, error("bad request")}}},
      {"page, doubled slash inside", get("/pages//page_21.txt"), {{400, error("bad request")}}},
      {"page, dot segment in front", get("/./pages/page_21.txt"), {{400, error("bad request")}}},
      {"page, encoded dot segment", get("/pages/%2e/page_21.txt"), {{400, error("bad request")}}},
      {"page, dot-dot segment", get("/pages/../pages/page_21.txt"), {{400, error("bad request")}}},
      {"page, encoded slash", get("/pages%2fpage_21.txt"), {{400, error("bad request")}}},
      {"page, above the root", get("/../secret.txt"), {{400, error("bad request")}}},
      {"page, encoded NUL", get("/pages/page_21.txt%00"), {{400, error("bad request")}}},
      {"page, backslash", get("/pages\\page_21.txt"), {{400, error("bad request")}}},
      {"a refused path ends the connection", getKept("/./pages/page_21.txt") + get("/pages/page_22.txt"),
       {{400, error("bad request")}}},
      {"page, a directory", get("/pages/page_30.txt"), {{404, error("no such page")}}},
      {"page, missing", get("/pages/page_23.txt"), {{404, error("no such page")}}},
      {"page, bad name", get("/pages/page_021.txt"), {{400, error("bad page name")}}},
      {"nothing there", get("/nothing/here"), {{404, error("not found")}}},
      {"privacy policy", get("/policy/privacy.html"), {{200, policyPage("privacy")}}},
      {"terms of play", get("/policy/terms.html"), {{200, policyPage("terms")}}},
      {"no other policy page", get("/policy/cookies.html"), {{404, error("not found")}}},
      {"update check", get(kUpdate), {{200, kConfig}}, kConfig},
      {"update check, configuration not JSON", get(kUpdate), {{200, kEmptyConfig}}, "{\"link\":\"half",
       {{200, "{\"link\":\"half"}}},
      {"update check, configuration empty", get(kUpdate), {{200, kEmptyConfig}}, "", {{200, ""}}},
      {"update check, configuration mended", get(kUpdate), {{200, kConfig}}, kConfig},
      {"a huge Content-Length", get("/pages/page_21.txt", "Content-Length: 99999999999\r\n"),
       {{413, error("request body too large")}}},
      {"a Content-Length that is no number", get("/pages/page_21.txt", "Content-Length: 12abc\r\n"),
       {{400, error("bad request")}}},
      {"both a length and a coding", get("/pages/page_21.txt", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"),
       {{400, error("bad request")}}},
      {"a coding other than chunked", get("/pages/page_21.txt", "Transfer-Encoding: gzip\r\n"),
       {{501, error("transfer coding not supported")}}},
      {"990 headers", get("/pages/page_21.txt", manyHeaders(988)), {{200, page21}}},
      {"1,000 headers", get("/pages/page_21.txt", manyHeaders(1000)), {{431, error("request headers too large")}}},
      {"3,000 headers", get("/pages/page_21.txt", manyHeaders(3000)), {{431, error("request headers too large")}}},
      {"a header line of 10 KB", get("/pages/page_21.txt", "X-Long: " + std::string(10000, 'a') + "\r\n"),
       {{431, error("request headers too large")}}},
      {"a request line of 10 KB", get("/pages/page_21.txt?" + std::string(10000, 'a')),
       {{414, error("request line too long")}}},
      {"not a request line", "HELLO\r\nHost: x\r\n\r\n" + get("/pages/page_21.txt"), {{400, error("bad request")}}},
      {"lines ended by a bare LF", "GET /pages/page_21.txt HTTP/1.1\nHost: x\nConnection: close\n\n", {{200, page21}}},
      {"a body with a GET, then a request", withBody("GET /pages/page_0.txt HTTP/1.1") + get("/pages/page_22.txt"),
       {{200, page21}, {200, fixturePage(22)}}},
      {"a chunked body with a GET, then a request",
       "GET /pages/page_21.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nGET \r\n0\r\n\r\n" +
           get("/pages/page_22.txt"),
       {{200, page21}, {200, fixturePage(22)}}},
      {"a bad page number ends the connection", getKept(kLink + "?page=x") + get("/pages/page_22.txt"),
       {{400, error("bad page number")}}},
      {"a missing page keeps it", getKept("/pages/page_23.txt") + get("/pages/page_22.txt"),
       {{404, error("no such page")}, {200, fixturePage(22)}}},
      {"a folded header line", withHeaders("/pages/page_21.txt", "X-A: b\r\n Content-Length: 5\r\n"),
       {{400, error("bad request")}}},
      {"a space before the colon", withHeaders("/pages/page_21.txt", "Content-Length : 5\r\n"),
       {{400, error("bad request")}}},
      {"a tab before the colon", withHeaders("/pages/page_21.txt", "Content-Length\t: 5\r\n"),
       {{400, error("bad request")}}},
      {"a header line starting with a space", withHeaders("/pages/page_21.txt", " Transfer-Encoding: chunked\r\n"),
       {{400, error("bad request")}}},
      {"HTTP/1.1 without Host", "GET " + kLink + "?page=21 HTTP/1.1\r\nConnection: close\r\n\r\n",
       {{400, error("bad request")}}},
      {"two Hosts", getFromHost(kLink + "?page=21", "Host: a.example\r\nHost: b.example\r\n"),
       {{400, error("bad request")}}},
      {"a Host holding a NUL", getFromHost(kLink + "?page=21", std::string("Host: evil.example\0.good.example\r\n", 34)),
       {{400, error("bad request")}}},
      {"a Host holding a space", getFromHost(kLink + "?page=21", "Host: a b\r\n"), {{400, error("bad request")}}},
      {"a Host holding a bare CR", getFromHost(kLink + "?page=21", "Host: a\rb\r\n"), {{400, error("bad request")}}},
      {"a Host with an empty label", getFromHost(kLink + "?page=21", "Host: a..b\r\n"), {{400, error("bad request")}}},
      {"an absolute-form page link", "GET http://x" + kLink + "?page=21 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       {{200, linkTo(21)}}},
      {"an absolute-form page", "GET http://x/pages/page_21.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
       {{200, page21}}},
      {"a NUL in the request line", std::string("GET /pages/page_21.txt\0x HTTP/1.1\r\nHost: x\r\n\r\n", 46),
       {{400, error("bad request")}}},
      {"a bare CR in the request line", "GET /pages/page_21.txt\rx HTTP/1.1\r\nHost: x\r\n\r\n",
       {{400, error("bad request")}}},
      {"a TLS handshake on the plain port", std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11),
       {{400, error("bad request")}}},
      {"a body too large, waiting for leave to send it",
       withHeaders("/pages/page_21.txt", "Content-Length: 99999999\r\nExpect: 100-continue\r\n"),
       {{413, error("request body too large")}}},
  };
}

// What one server answered on one connection, in the table's terms.
std::vector<Answer> answersOf(const Backend& backend, const std::string& request, size_t expected) {
  // The number of answers due goes along with the request. What came back is neither padded nor
  // cut here, so a missing answer reaches alike() as a difference in size.
  const RawExchange x = rawExchange(backend.port(), request, 5, expected);
  std::vector<Answer> answers;
  for (const RawAnswer& a : x.answers) {
    std::string body = a.body;
    // The two servers listen on addresses of their own, so a link built from one would never match
    // the other's. Each turn searches from the front again and ends when no address is left, which
    // works because BASE does not contain one. A link to page 21 then equals linkTo(21, "BASE").
    for (size_t at; (at = body.find(backend.baseUrl())) != std::string::npos;)
      body.replace(at, backend.baseUrl().size(), "BASE");
    answers.push_back({a.status, body});
  }
  return answers;
}

std::string shown(const std::vector<Answer>& answers) {
  std::string text;
  // Bodies are cut to 120 characters to keep a whole page out of the failure message. Two that
  // differ only further on look the same here, though alike() compares them in full.
  for (const Answer& a : answers) text += std::to_string(a.status) + " " + a.body.substr(0, 120) + "; ";
  return text.empty() ? "(none)" : text;
}

bool alike(const std::vector<Answer>& a, const std::vector<Answer>& b) {
  // Checked first because the loop indexes both lists by the size of the first.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].status != b[i].status || a[i].body != b[i].body) return false;
  return true;
}

TEST(BothServers, AnswerEveryRequestAlike) {
  // Without nginx the whole test is skipped, the embedded server's half included.
  if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  TempDir dir("parity");
  const std::string pages = dir / "pages";
  const std::string config = dir / "config.json";
  // A directory under a page's name: the link endpoint must treat it as no page and the page
  // endpoint must answer 404, where a bare check that the name exists would let it through.
  std::filesystem::create_directories(pages + "/page_30.txt");
  // Page 23 is left out on purpose, for the rows about a missing page.
  for (int p : {0, 21, 22}) writeFile(pages + "/" + ps::pageFileName(p), fixturePage(p));
  // Lies beside the pages folder, where a path climbing out of it with dot-dot would land. A
  // server that followed it would send "outside" instead of the expected 400.
  writeFile(dir / "secret.txt", "outside");
  writeFile(config, kConfig);
  auto embedded = makeEmbeddedServer();
  auto nginx = makeNginxSite();
  std::string why;
  // Both servers get the same folder and the same configuration file, so one write below changes
  // what each of them sees.
  ASSERT_TRUE(embedded->start(pages, config, why)) << why;
  ASSERT_TRUE(nginx->start(pages, config, why)) << why;

  // Both servers run through the whole table without a restart, so a request that upset one of
  // them shows in the rows after it, and a changed configuration has to be picked up while
  // running.
  for (const Row& row : rows()) {
    // Tests the pointer, not the text: the row with an empty configuration must still write, to
    // empty the file. The write comes before either server is asked, so both answer from the same
    // contents.
    if (row.config) writeFile(config, row.config);
    const std::vector<Answer> a = answersOf(*embedded, row.request, row.answers.size());
    const std::vector<Answer> b = answersOf(*nginx, row.request, row.answers.size());
    // A failed row is reported and the loop goes on, so one run shows every row that differs.
    EXPECT_TRUE(alike(a, row.answers)) << row.name << "\n  expected:         " << shown(row.answers)
                                       << "\n  pebbleway-server: " << shown(a);
    // The embedded server has just been held against the table, so comparing nginx with it covers
    // nginx against the table as well.
    if (row.nginxAnswers.empty()) {
      EXPECT_TRUE(alike(a, b)) << row.name << "\n  pebbleway-server: " << shown(a) << "\n  nginx:            " << shown(b);
    } else {
      // For the rows with a known difference nginx is held to its own list: with the half-written
      // configuration it must send those bytes as they are, while the embedded server sends the
      // empty fields.
      EXPECT_TRUE(alike(b, row.nginxAnswers)) << row.name << "\n  expected of nginx: " << shown(row.nginxAnswers)
                                              << "\n  nginx:             " << shown(b);
    }
  }
}

}  // namespace
