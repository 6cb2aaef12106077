// The content server serving the browser build (--web DIR): the page's
// files with the types browsers insist on and no others, every answer
// readable from any origin (the content endpoints too) and none asking for
// cross-origin isolation, "/" leading to the page, stored compressed forms,
// revalidation by tag, page addresses on the name the page was reached by,
// and nothing of it when the option is not given.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content_server.h"
#include "server_options.h"
#include "web_files.h"

namespace {

namespace fs = std::filesystem;
namespace ps = pebbleway_server;

// Creates missing folders on the way and replaces a file that already exists, so tests use it both
// to lay out a site and to rebuild a file while the server runs.
void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // the next step reads them. Binary mode keeps them exactly as given.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A scratch site: pages, and a web build folder with the page's files.
struct Site {
  // In each test the Site is declared before any Running that serves it. Destruction runs in
  // reverse, so the server has stopped before its folder is deleted; keep that order in new tests.
  fs::path root;
  Site() {
    // The process id keeps test processes that run at the same time apart. Within one process
    // every Site gets the same path, so two must not be alive at once: the second would wipe the
    // first one's files.
    root = fs::path(testing::TempDir()) / ("pw_web_server_" + std::to_string(::getpid()));
    fs::remove_all(root);
    writeFile(root / "pages/page_21.txt", R"({"list":[]})");
    writeFile(root / "web/pebbleway.html", "<!doctype html><title>page</title>");
    writeFile(root / "web/pebbleway.js", "var Module;");
    writeFile(root / "web/pebbleway-sw.js", "self.onfetch=null;");
    // The length is spelled out because the bytes begin with a NUL; built from the bare literal,
    // the string would be empty. The .data file needs the same.
    writeFile(root / "web/pebbleway.wasm", std::string("\0asm\1\0\0\0", 8));
    writeFile(root / "web/pebbleway.data", std::string("\0\1\2\0\3", 5));
  }
  ~Site() { fs::remove_all(root); }
};

// A server running on a free port for the length of a test.
struct Running {
  // Owns the server and the thread that listens on it. The callbacks hold `this`, so the object
  // has to stay where it was built; the unique_ptr member rules out copying and the declared
  // destructor keeps an implicit move from appearing.
  std::unique_ptr<ps::ContentServer> server;
  std::thread thread;
  std::vector<std::string> log;
  std::string error;
  // Tells whether a listening thread exists. Both the destructor and client() check it before
  // waiting, since a server that never bound would never report itself as running.
  bool bound = false;

  explicit Running(ps::ServerOptions options) {
    // Port 0 lets the system pick a free port, so tests do not collide on a fixed one; client()
    // asks the server which port it got.
    options.port = 0;
    server = std::make_unique<ps::ContentServer>(options, [this](const std::string& l) { log.push_back(l); });
    // Binding happens on the test's own thread, before the listener starts, so a refused
    // configuration shows up as bound == false with its reason in `error`, and no thread is left
    // to join.
    bound = server->bind(error);
    if (bound) thread = std::thread([this] { server->listen(); });
  }
  ~Running() {
    // The destructor may run before the new thread has got as far as listening, for instance when
    // an assertion ends a test early. It waits for the running state first, then stops the server,
    // then joins; a std::thread destroyed while still joinable would end the process.
    if (bound) {
      while (!server->isRunning()) std::this_thread::yield();
      server->stop();
      thread.join();
    }
  }
  // Waits until the listener is up, so a test's first request cannot arrive too early. The
  // timeouts turn a hung server into a failed request instead of a stuck test run.
  httplib::Client client() {
    while (bound && !server->isRunning()) std::this_thread::yield();
    httplib::Client c("127.0.0.1", server->port());
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c;
  }
};

// The port is left alone because Running overrides it. With withWeb false, webDir stays empty,
// which is the state of a server started without --web.
ps::ServerOptions optionsFor(const Site& site, bool withWeb) {
  ps::ServerOptions o;
  o.pagesDir = (site.root / "pages").string();
  if (withWeb) o.webDir = (site.root / "web").string();
  return o;
}

// Readable from any origin; no isolation asked for: the page has no threads,
// and on a plain-http LAN address Chromium logs an error for those headers.
void expectOpenNotIsolated(const httplib::Result& r, const std::string& what) {
  // A request that failed outright holds no response, so it must be ruled out before r-> is used.
  // ASSERT returns only from this helper, not from the calling test, which is why callers that go
  // on to read the result assert it themselves.
  ASSERT_TRUE(r) << what;
  EXPECT_FALSE(r->has_header("Cross-Origin-Opener-Policy")) << what;
  EXPECT_FALSE(r->has_header("Cross-Origin-Embedder-Policy")) << what;
  EXPECT_FALSE(r->has_header("Cross-Origin-Resource-Policy")) << what;
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*") << what;
}

TEST(WebServerOptions, WebTakesAFolder) {
  // The count passed to the parser includes the program name: five entries here, four in the case
  // below, where --web comes last and has no value to take.
  const char* args[] = {"pebbleway-server", "--pages", "p", "--web", "build/web"};
  ps::ServerOptions o;
  std::string error;
  ASSERT_EQ(ps::parseServerOptions(5, args, o, error), ps::OptionsResult::Run) << error;
  EXPECT_EQ(o.webDir, "build/web");

  const char* bare[] = {"pebbleway-server", "--pages", "p", "--web"};
  ps::ServerOptions none;
  EXPECT_EQ(ps::parseServerOptions(4, bare, none, error), ps::OptionsResult::Error);
  EXPECT_NE(error.find("--web"), std::string::npos) << error;
  EXPECT_NE(std::string(ps::serverUsage()).find("--web=DIR"), std::string::npos);

  ps::ServerOptions defaults;
  const char* plain[] = {"pebbleway-server", "--pages", "p"};
  ASSERT_EQ(ps::parseServerOptions(3, plain, defaults, error), ps::OptionsResult::Run);
  EXPECT_TRUE(defaults.webDir.empty());
}

TEST(WebServer, ServesThePageFilesWithTheirTypes) {
  Site site;
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  struct Case {
    const char* path;
    const char* type;
    // A std::string rather than a char pointer, because the .wasm and .data bodies contain NUL
    // bytes that would cut a C string short in the comparison.
    std::string bytes;
  };
  const Case cases[] = {
      {"/pebbleway.html", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"/pebbleway.js", "text/javascript; charset=utf-8", "var Module;"},
      {"/pebbleway-sw.js", "text/javascript; charset=utf-8", "self.onfetch=null;"},
      {"/pebbleway.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
      {"/pebbleway.data", "application/octet-stream", std::string("\0\1\2\0\3", 5)},
  };
  for (const Case& k : cases) {
    auto r = c.Get(k.path);
    ASSERT_TRUE(r) << k.path;
    EXPECT_EQ(r->status, 200) << k.path;
    EXPECT_EQ(r->get_header_value("Content-Type"), k.type) << k.path;
    EXPECT_EQ(r->body, k.bytes) << k.path;
    // no-cache lets a browser keep its copy but makes it ask again before each use, which is what
    // gives the entity tags their work.
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache") << k.path;
    expectOpenNotIsolated(r, k.path);
  }
  auto missing = c.Get("/nothing.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

// The server's list of the page's files is the service worker's: a file the
// worker stores but the server refused would break every first visit, and
// one the server hands out beyond it is one a build tree could leak.
TEST(WebServer, ServesTheFilesTheServiceWorkerStoresAndNoOthers) {
  std::ifstream in(std::string(PEBBLEWAY_SOURCE_DIR) + "/web/sw.js");
  std::stringstream text;
  text << in.rdbuf();
  // The match results point into this string, so it has to be a named object that outlives them;
  // the same goes for `names` and the iterator below.
  const std::string worker = text.str();
  std::smatch list;
  // The group takes everything up to the first closing bracket, line breaks included, so the list
  // may span several lines. It relies on the exact spelling `const FILES = [` and on single-quoted
  // names. If sw.js cannot be opened, the text is empty and this assertion fails.
  ASSERT_TRUE(std::regex_search(worker, list, std::regex(R"(const FILES = \[([^\]]*)\])"))) << "no FILES list in web/sw.js";
  // The worker's own script is put in by hand, so the server must hand it out whether or not FILES
  // names it.
  std::set<std::string> stored{"pebbleway-sw.js"};
  const std::string names = list[1].str();
  const std::regex quoted("'([^']+)'");
  for (auto it = std::sregex_iterator(names.begin(), names.end(), quoted); it != std::sregex_iterator(); ++it)
    stored.insert((*it)[1].str());
  // At least six names including the seeded one, so a pattern that stops matching entries fails
  // here with the raw list instead of comparing a nearly empty set.
  ASSERT_GT(stored.size(), 5u) << names;
  std::set<std::string> served;
  for (const char* file : ps::kWebPageFiles) served.insert(file);
  EXPECT_EQ(served, stored);
  // The table and the lookup function are checked separately: equal sets say nothing about what
  // isWebPageFile accepts. The refused names include near misses such as a compressed form, a
  // leading slash and a shortened extension.
  for (const std::string& name : stored) EXPECT_TRUE(ps::isWebPageFile(name)) << name;
  for (const char* other : {"", "pebbleway", "pebbleway.html.br", "CMakeCache.txt", "pebbleway-http-check.html",
                            "fonts/a.ttf", "/pebbleway.html", "pebbleway.htm"})
    EXPECT_FALSE(ps::isWebPageFile(other)) << other;
}

TEST(WebServer, PathsThatCouldNameAnotherFileAreRefused) {
  Site site;
  // Lies one level above the web folder, exactly where "/../secret.txt" would lead once decoded,
  // so a path that got through would find a real file.
  writeFile(site.root / "secret.txt", "outside the build");
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  struct Case {
    const char* path;
    int status;
  };
  // Names are judged after percent-decoding: "/pebbleway%2ehtml" becomes "/pebbleway.html" and is
  // served. Malformed paths get 400, while well-formed ones that name no page file get 404.
  const Case cases[] = {
      // An encoded NUL cut the name short and the type came from the tail.
      {"/pebbleway.html%00.wasm", 400},
      {"/pebbleway.wasm%00", 400},
      {"/%2e%2e/secret.txt", 400},
      {"/..%2fsecret.txt", 400},
      {"//pebbleway.html", 400},
      {"/./pebbleway.html", 400},
      {"/pebbleway%2ehtml", 200},
      {"/pebbleway.html/", 404},
      {"/nothing.wasm", 404},
  };
  for (const Case& k : cases) {
    auto r = c.Get(k.path);
    ASSERT_TRUE(r) << k.path;
    EXPECT_EQ(r->status, k.status) << k.path;
    if (k.status != 200) {
      // An error answer keeps its own type whatever the path ends in, so "/nothing.wasm" must not
      // come back as application/wasm.
      EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << k.path;
    }
  }
}

TEST(WebServer, ALargeFileArrivesWholeAndInRanges) {
  Site site;
  // Larger than any one piece it is sent in, with no two pieces alike.
  std::string big(5 * 1024 * 1024 + 123, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 10);
  writeFile(site.root / "web/pebbleway.data", big);
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  auto whole = c.Get("/pebbleway.data");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(big.size()));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both five-megabyte strings on
  // failure.
  EXPECT_TRUE(whole->body == big) << "the file arrived changed, " << whole->body.size() << " bytes";
  auto part = c.Get("/pebbleway.data", {{"Range", "bytes=3000000-3100000"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  // Both ends of a byte range are inclusive, so 3000000-3100000 is 100001 bytes, not 100000.
  EXPECT_TRUE(part->body == big.substr(3000000, 100001)) << part->body.size() << " bytes";
  auto head = c.Head("/pebbleway.data");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_EQ(head->body, "");
}

// Stored forms the build made beside each file (NAME.gz, NAME.br); their
// bytes differ from the file's so the test sees which one came.
void writeForms(const Site& site, const char* name) {
  writeFile(site.root / "web" / (std::string(name) + ".gz"), std::string("gz of ") + name);
  writeFile(site.root / "web" / (std::string(name) + ".br"), std::string("br of ") + name);
}

TEST(WebServer, StoredCompressedFormsFollowAcceptEncoding) {
  Site site;
  // Written after Site has made the .wasm itself, so the forms are not older than their file; an
  // older form would not be sent.
  writeForms(site, "pebbleway.wasm");
  // Only gzip for this one.
  writeFile(site.root / "web/pebbleway.js.gz", "gz of pebbleway.js");
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  // The stored forms here are plain text, not real gzip or brotli. The client must hand over the
  // body untouched, as trying to unpack it would fail.
  c.set_decompress(false);
  struct Case {
    const char* path;
    const char* accept;
    const char* encoding;
    std::string body;
  };
  const std::string wasm("\0asm\1\0\0\0", 8);
  // An empty encoding means the header is expected to be missing, since reading an absent header
  // yields an empty string. "br;q=0, gzip" rules brotli out and gets the gzip form; the .js has no
  // .br beside it, so a client that accepts only br receives the plain file.
  const Case cases[] = {
      {"/pebbleway.wasm", "gzip, deflate, br", "br", "br of pebbleway.wasm"},
      {"/pebbleway.wasm", "gzip", "gzip", "gz of pebbleway.wasm"},
      {"/pebbleway.wasm", "br;q=0, gzip", "gzip", "gz of pebbleway.wasm"},
      {"/pebbleway.wasm", "", "", wasm},
      {"/pebbleway.wasm", "identity", "", wasm},
      {"/pebbleway.js", "gzip, deflate, br", "gzip", "gz of pebbleway.js"},
      {"/pebbleway.js", "br", "", "var Module;"},
  };
  for (const Case& k : cases) {
    httplib::Headers headers;
    if (*k.accept) headers.emplace("Accept-Encoding", k.accept);
    auto r = c.Get(k.path, headers);
    const std::string what = std::string(k.path) + " for \"" + k.accept + "\"";
    ASSERT_TRUE(r) << what;
    EXPECT_EQ(r->status, 200) << what;
    EXPECT_EQ(r->get_header_value("Content-Encoding"), k.encoding) << what;
    EXPECT_EQ(r->body, k.body) << what;
    // The type is the file's, whichever form carries it.
    EXPECT_EQ(r->get_header_value("Content-Type"), std::string(k.path).find(".wasm") != std::string::npos
                                                       ? "application/wasm"
                                                       : "text/javascript; charset=utf-8")
        << what;
    // Expected on the plain answers too: another client may get a different form from the same
    // address, and a shared cache has to know that.
    EXPECT_EQ(r->get_header_value("Vary"), "Accept-Encoding") << what;
  }
  // A file with no stored form has no other form to tell caches about.
  auto data = c.Get("/pebbleway.data", {{"Accept-Encoding", "gzip, br"}});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->get_header_value("Content-Encoding"), "");
  EXPECT_FALSE(data->has_header("Vary"));
}

TEST(WebServer, AFormOlderThanItsFileIsNotSent) {
  Site site;
  writeForms(site, "pebbleway.wasm");
  // The file rebuilt after its forms were made: they hold the old build.
  const fs::path wasm = site.root / "web/pebbleway.wasm";
  // Moving the file's time forward five seconds stands for a rebuild without waiting for the
  // clock. Both forms are now older, so the plain bytes are expected although the client accepts
  // either encoding.
  fs::last_write_time(wasm, fs::last_write_time(wasm) + std::chrono::seconds(5));
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  c.set_decompress(false);
  auto r = c.Get("/pebbleway.wasm", {{"Accept-Encoding", "gzip, br"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(r->body, std::string("\0asm\1\0\0\0", 8));
}

TEST(WebServer, ABrowsersCopyIsRevalidatedByItsTag) {
  Site site;
  writeForms(site, "pebbleway.wasm");
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  c.set_decompress(false);
  auto first = c.Get("/pebbleway.html");
  ASSERT_TRUE(first);
  const std::string tag = first->get_header_value("ETag");
  // Sixteen characters and two quotes. A weak tag would start with W/ instead of a quote, which
  // the next check excludes.
  ASSERT_EQ(tag.size(), 18u) << tag;
  EXPECT_EQ(tag.front(), '"') << "a strong tag";

  auto again = c.Get("/pebbleway.html", {{"If-None-Match", tag}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_EQ(again->body, "");
  EXPECT_EQ(again->get_header_value("ETag"), tag);
  EXPECT_EQ(again->get_header_value("Cache-Control"), "no-cache");
  expectOpenNotIsolated(again, "not modified");

  // Each form has its own tag: a copy of one is no copy of another.
  auto plain = c.Get("/pebbleway.wasm");
  auto packed = c.Get("/pebbleway.wasm", {{"Accept-Encoding", "br"}});
  ASSERT_TRUE(plain && packed);
  EXPECT_NE(plain->get_header_value("ETag"), packed->get_header_value("ETag"));
  // Offers the plain file's tag while asking for brotli. A 304 here would let the browser go on
  // using a copy of the wrong form, so the full brotli body has to come.
  auto crossed = c.Get("/pebbleway.wasm", {{"If-None-Match", plain->get_header_value("ETag")}, {"Accept-Encoding", "br"}});
  ASSERT_TRUE(crossed);
  EXPECT_EQ(crossed->status, 200);
  EXPECT_EQ(crossed->body, "br of pebbleway.wasm");

  // A rebuilt page with other bytes is sent again, under a new tag; the
  // same bytes written again keep theirs.
  writeFile(site.root / "web/pebbleway.html", "<!doctype html><title>page 2</title>");
  // The same server is still running, so this also shows that a change on disk is noticed without
  // a restart.
  auto changed = c.Get("/pebbleway.html", {{"If-None-Match", tag}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->status, 200);
  EXPECT_EQ(changed->body, "<!doctype html><title>page 2</title>");
  EXPECT_NE(changed->get_header_value("ETag"), tag);
  const std::string tag2 = changed->get_header_value("ETag");
  // Only the modification time moves, by three seconds. The 304 that follows shows that the tag
  // depends on the bytes and not on the time.
  fs::last_write_time(site.root / "web/pebbleway.html",
                      fs::last_write_time(site.root / "web/pebbleway.html") + std::chrono::seconds(3));
  auto touched = c.Get("/pebbleway.html", {{"If-None-Match", tag2}});
  ASSERT_TRUE(touched);
  EXPECT_EQ(touched->status, 304);
}

TEST(WebServer, PageAddressesUseTheNameThePageWasReachedBy) {
  Site site;
  struct Case {
    const char* name;
    const char* trustedProxy;
    // An empty string here or in trustedProxy leaves that option unset.
    const char* publicUrl;
    httplib::Headers headers;
    const char* base;
  };
  const Case cases[] = {
      {"a phone on the LAN", "", "", {{"Host", "192.168.1.20:7982"}}, "http://192.168.1.20:7982"},
      {"behind a TLS proxy", "127.0.0.1", "",
       {{"Host", "127.0.0.1:7982"}, {"X-Forwarded-Proto", "https"}, {"X-Forwarded-Host", "game.example"}},
       "https://game.example"},
      {"forwarded by a client not trusted", "10.0.0.1", "",
       {{"Host", "game.example"}, {"X-Forwarded-Proto", "https"}, {"X-Forwarded-Host", "evil.example"}},
       "http://game.example"},
      {"--public-url", "", "https://cdn.example/", {{"Host", "game.example"}}, "https://cdn.example"},
  };
  for (const Case& k : cases) {
    ps::ServerOptions options = optionsFor(site, true);
    options.trustedProxy = k.trustedProxy;
    options.publicUrl = k.publicUrl;
    Running run(options);
    ASSERT_TRUE(run.bound) << run.error;
    httplib::Client c = run.client();
    auto link = c.Get("/MiniGame/quarryservice/getpebbleway?page=21", k.headers);
    ASSERT_TRUE(link) << k.name;
    EXPECT_EQ(link->body, std::string(R"({"data":")") + k.base + R"(/pages/page_21.txt"})") << k.name;
  }
}

TEST(WebServer, RootLeadsToThePageAndTheContentStaysAsItWas) {
  Site site;
  Running run(optionsFor(site, true));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  auto root = c.Get("/");
  ASSERT_TRUE(root);
  // A temporary redirect with a relative Location, so it holds under whatever name or port the
  // browser used.
  EXPECT_EQ(root->status, 302);
  EXPECT_EQ(root->get_header_value("Location"), "/pebbleway.html");

  // The page calls these from its own origin.
  auto link = c.Get("/MiniGame/quarryservice/getpebbleway?page=21");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->status, 200);
  EXPECT_NE(link->body.find("/pages/page_21.txt"), std::string::npos) << link->body;
  expectOpenNotIsolated(link, "page link");
  auto page = c.Get("/pages/page_21.txt");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, R"({"list":[]})");
  expectOpenNotIsolated(page, "page");
  auto update = c.Get("/paymentgame/naptien/getverupdate?platform=web");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->body, ps::kEmptyConfig);
}

// The build folder still exists on disk in this test; only the option is missing. The 404
// therefore comes from the option and not from absent files.
TEST(WebServer, WithoutTheOptionNothingChanges) {
  Site site;
  Running run(optionsFor(site, false));
  ASSERT_TRUE(run.bound) << run.error;
  httplib::Client c = run.client();
  auto page = c.Get("/pebbleway.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 404);
  auto link = c.Get("/MiniGame/quarryservice/getpebbleway?page=21");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->status, 200);
  // The content endpoint still answers, but the open-origin header belongs to web mode and must be
  // absent here.
  EXPECT_FALSE(link->has_header("Cross-Origin-Embedder-Policy"));
  EXPECT_FALSE(link->has_header("Access-Control-Allow-Origin"));
}

TEST(WebServer, AFolderWithoutThePageIsRefused) {
  Site site;
  fs::remove(site.root / "web/pebbleway.html");
  Running run(optionsFor(site, true));
  // Refusal comes at bind time, before any request, and the message has to name the missing page.
  // No listener was started, so the destructor has nothing to stop.
  EXPECT_FALSE(run.bound);
  EXPECT_NE(run.error.find(ps::kWebPage), std::string::npos) << run.error;

  ps::ServerOptions gone = optionsFor(site, true);
  gone.webDir = (site.root / "no-such-folder").string();
  Running none(gone);
  EXPECT_FALSE(none.bound);
  // A missing folder is reported by its own name, so a mistyped path can be recognised from the
  // message.
  EXPECT_NE(none.error.find("no-such-folder"), std::string::npos) << none.error;
}

}  // namespace
