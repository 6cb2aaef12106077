// The content endpoints as served by the embedded server and by nginx with
// the shipped configuration: answers, bad queries, path tricks that must
// never reach a file outside the pages directory, and one log line per
// request. Then the server's command line and the shipped nginx site.
#include <gtest/gtest.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "backends.h"
#include "content_server.h"
#include "installed_pages.h"
#include "json/bounded_parse.h"
#include "loopback.h"
#include "page_name.h"
#include "scratch.h"
#include "server_options.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;

// Written into files beside the pages directory; finding this text in an answer proves that a
// request got out of it.
const char* const kSecret = "TOP-SECRET-OUTSIDE-THE-PAGES";
// Answers are compared with this text byte for byte, so the servers must send the file as it
// stands and not write the JSON anew.
const char* const kConfig =
    R"({"link":"https://store.example/app","text":"New levels!","img":"","linkpr":"","imgpr":"","setting":"3-5-2"})";
// What the game gets when there is no usable configuration: all members present but empty. The
// order of the members counts too, as both servers must send exactly this text.
const char* const kEmptyConfig = R"({"link":"","text":"","img":"","linkpr":"","imgpr":"","setting":""})";

// Pages 0, 21 and 22; a directory where page 30 would be; a secret file
// beside the pages directory and one in the directory above.
struct Site {
  // Must stay the first member: pages and config are built from it, and members are initialised in
  // the order they are declared.
  TempDir dir{"site"};
  std::string pages = dir / "pages";
  std::string config = dir / "config.json";
  Site() {
    std::filesystem::create_directories(pages);
    // A check that only asks whether the name exists would take this directory for page 30.
    std::filesystem::create_directories(pages + "/page_30.txt");
    for (int p : {0, 21, 22}) writeFile(pages + "/" + ps::pageFileName(p), fixturePage(p));
    writeFile(dir / "secret.txt", kSecret);
    // This name is a valid page name, so a test of the name alone would let it through. Only
    // keeping to the pages directory stops it.
    writeFile(dir / "page_5.txt", kSecret);
    writeFile(config, kConfig);
  }
};

TEST(PageName, OnlyThePlainDecimalForm) {
  struct Case {
    const char* text;
    int page;  // -1: refused
  };
  // At most nine digits are taken, so the largest page, 999999999, still fits a 32-bit int.
  // Leading zeros, signs and blanks are refused, which leaves one spelling per page number. The
  // last text is a full-width digit, not an ASCII one.
  const Case cases[] = {
      {"0", 0},   {"21", 21}, {"999999999", 999999999}, {"1000000000", -1}, {"", -1},     {"-1", -1},
      {"+1", -1}, {"021", -1}, {"00", -1},              {"1.5", -1},        {"21a", -1},  {" 21", -1},
      {"21 ", -1}, {"0x15", -1}, {"../1", -1},          {"1/../2", -1},     {"１", -1},
  };
  for (const Case& c : cases) {
    auto page = ps::parsePageNumber(c.text);
    EXPECT_EQ(page ? *page : -1, c.page) << "'" << c.text << "'";
  }
  EXPECT_EQ(ps::pageFileName(21), "page_21.txt");
  EXPECT_EQ(ps::pageOfPath("/pages/page_21.txt").value_or(-1), 21);
  EXPECT_EQ(ps::pageOfPath("/pages/page_0.txt").value_or(-1), 0);
  // The whole path must match, case included, with nothing before, between or after its parts.
  for (const char* bad : {"/pages/page_.txt", "/pages/page_21.txt/", "/pages/page_21.txtx", "/pages/page_-1.txt",
                          "/pages/../page_21.txt", "/pages/x/page_21.txt", "/page_21.txt", "/pages/page_21",
                          "/pages/page_021.txt", "/Pages/page_21.txt"})
    EXPECT_FALSE(ps::pageOfPath(bad)) << bad;
}

TEST(ServerOptions, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    ps::OptionsResult result;
    std::function<void(const ps::ServerOptions&)> check;
  };
  // Values may follow as the next argument or after an equals sign. Ports run from 0 to 65535,
  // with 0 asking for a free one, while threads and the timeout must be whole numbers of at least
  // 1. An empty value counts as an error for the cache and the allowed hosts.
  const std::vector<Case> cases = {
      {{"--pages", "p"},
       ps::OptionsResult::Run,
       [](const ps::ServerOptions& o) {
         EXPECT_EQ(o.pagesDir, "p");
         EXPECT_EQ(o.port, 7982);
         EXPECT_EQ(o.bind, "127.0.0.1");
         EXPECT_EQ(o.configFile, "");
         EXPECT_EQ(o.publicUrl, "");
         EXPECT_EQ(o.requestTimeout, 10);
       }},
      {{"--port", "0", "--pages", "p", "--config", "c.json", "--public-url", "https://h/x", "--bind", "0.0.0.0",
        "--threads", "8", "--request-timeout", "3"},
       ps::OptionsResult::Run,
       [](const ps::ServerOptions& o) {
         EXPECT_EQ(o.port, 0);
         EXPECT_EQ(o.configFile, "c.json");
         EXPECT_EQ(o.publicUrl, "https://h/x");
         EXPECT_EQ(o.bind, "0.0.0.0");
         EXPECT_EQ(o.threads, 8);
         EXPECT_EQ(o.requestTimeout, 3);
       }},
      {{"--port=0", "--pages=p", "--allowed-host=a.example", "--allowed-host", "b.example", "--cache=c"},
       ps::OptionsResult::Run,
       [](const ps::ServerOptions& o) {
         EXPECT_EQ(o.port, 0);
         EXPECT_EQ(o.pagesDir, "p");
         // A repeated option adds to the list in the order given, whichever of the two spellings
         // is used.
         EXPECT_EQ(o.allowedHosts, (std::vector<std::string>{"a.example", "b.example"}));
         EXPECT_EQ(o.generation.cacheDir, "c");
       }},
      {{"--help"}, ps::OptionsResult::Help, nullptr},
      {{"-h"}, ps::OptionsResult::Help, nullptr},
      {{"--version"}, ps::OptionsResult::Version, nullptr},
      // A bad option anywhere wins: the line is wrong as a whole.
      {{"--version", "--bogus"}, ps::OptionsResult::Error, nullptr},
      {{"--help", "--port=x"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--cache="}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--cache", ""}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--allowed-host="}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "stray"}, ps::OptionsResult::Error, nullptr},
      {{"--pages=p", "--version=1"}, ps::OptionsResult::Error, nullptr},
      // Without --pages: the installed pages, chosen after the parse.
      {{}, ps::OptionsResult::Run, [](const ps::ServerOptions& o) { EXPECT_EQ(o.pagesDir, ""); }},
      {{"--port", "7982"}, ps::OptionsResult::Run, [](const ps::ServerOptions& o) { EXPECT_EQ(o.pagesDir, ""); }},
      {{"--pages", "p", "--port", "65536"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--port", "-1"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--port", "80x"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--port"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--threads", "0"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--request-timeout", "0"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--request-timeout", "1.5"}, ps::OptionsResult::Error, nullptr},
      {{"--pages", "p", "--verbose"}, ps::OptionsResult::Error, nullptr},
  };
  for (const Case& c : cases) {
    // The parser gets a full argv as main would, with the program's name in front of the options.
    std::vector<const char*> argv = {"pebbleway-server"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Fresh options for each case, so a default that is checked cannot be a value left by the case
    // before.
    ps::ServerOptions options;
    std::string error;
    const ps::OptionsResult result = ps::parseServerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(result, c.result) << shown;
    if (result == ps::OptionsResult::Error) {
      EXPECT_FALSE(error.empty()) << shown;
    }
    // The check runs only after the expected result. The Help, Version and Error cases carry an
    // empty function, which tests as false and is not called.
    if (c.check && result == c.result) c.check(options);
  }
}

// An install as GNUInstallDirs lays it out: the programs' folder and the
// pages under the data folder of the same prefix.
TEST(ServerOptions, WithoutPagesTakesThePagesInstalledBesideTheProgram) {
  TempDir prefix("prefix");
  const std::string bin = prefix / PEBBLEWAY_INSTALL_BINDIR;
  // The macro must be a string literal, since it is joined here with the literal after it.
  const std::string pages = prefix / PEBBLEWAY_INSTALL_DATADIR "/pebbleway/pages";
  std::filesystem::create_directories(bin);
  struct Case {
    const char* name;
    const char* given;  // --pages, or "" for none
    // What lies at the place of the installed pages when the choice is made. File stands for a
    // path that exists but cannot serve as the pages directory.
    enum { Folder, File, Nothing } installed;
    const char* chosen;  // "installed" for the installed pages, "" for an error
  };
  const Case cases[] = {
      {"installed pages", "", Case::Folder, "installed"},
      {"--pages wins over installed pages", "elsewhere", Case::Folder, "elsewhere"},
      {"--pages with nothing installed", "elsewhere", Case::Nothing, "elsewhere"},
      {"nothing installed", "", Case::Nothing, ""},
      {"a file where the pages belong", "", Case::File, ""},
  };
  for (const Case& c : cases) {
    // Clears what the case before installed; otherwise "nothing installed" would still find a
    // folder.
    std::filesystem::remove_all(prefix / PEBBLEWAY_INSTALL_DATADIR);
    // For the Folder and File cases alike, the parent must be there before anything can be put in
    // it.
    if (c.installed != Case::Nothing) std::filesystem::create_directories(std::filesystem::path(pages).parent_path());
    if (c.installed == Case::Folder) std::filesystem::create_directories(pages);
    if (c.installed == Case::File) writeFile(pages, "not a folder");
    ps::ServerOptions options;
    options.pagesDir = c.given;
    std::string error;
    const bool ok = ps::choosePagesDir(options, bin, error);
    // An empty chosen text marks a case that must fail, so its first character tells whether
    // success is expected.
    EXPECT_EQ(ok, *c.chosen != 0) << c.name << ": " << error;
    if (!ok) {
      // The message must name both ways out: the option to give and the place where pages were
      // looked for.
      EXPECT_NE(error.find("--pages"), std::string::npos) << c.name << ": " << error;
      EXPECT_NE(error.find("pebbleway/pages"), std::string::npos) << c.name << ": " << error;
    } else if (std::string(c.chosen) == "installed") {
      // Compares the directories themselves and not their spelling, as a path found from the
      // programs' folder may be written differently from the one built here.
      EXPECT_TRUE(std::filesystem::equivalent(options.pagesDir, pages)) << c.name << ": " << options.pagesDir;
    } else {
      EXPECT_EQ(options.pagesDir, c.chosen) << c.name;
    }
  }
}

TEST(ContentServerStart, RefusesWhatCannotWork) {
  Site site;
  writeFile(site.dir / "broken.json", "{\"link\":");
  writeFile(site.dir / "array.json", "[]");
  writeFile(site.dir / "deep.json", "{\"link\":" + std::string(200000, '['));
  struct Case {
    const char* name;
    std::function<void(ps::ServerOptions&)> change;
    // The empty default is found in any text, so the wording is checked only for the case that
    // sets it.
    const char* says = "";
  };
  const std::vector<Case> cases = {
      {"no pages directory", [&](ps::ServerOptions& o) { o.pagesDir = site.dir / "nowhere"; }},
      {"pages is a file", [&](ps::ServerOptions& o) { o.pagesDir = site.dir / "secret.txt"; }},
      {"missing configuration", [&](ps::ServerOptions& o) { o.configFile = site.dir / "none.json"; }},
      {"configuration not JSON", [&](ps::ServerOptions& o) { o.configFile = site.dir / "broken.json"; }},
      {"configuration not an object", [&](ps::ServerOptions& o) { o.configFile = site.dir / "array.json"; }},
      {"configuration nested too deep", [&](ps::ServerOptions& o) { o.configFile = site.dir / "deep.json"; },
       "is not JSON (nested deeper than 64 levels at offset"},
      {"public URL of another scheme", [&](ps::ServerOptions& o) { o.publicUrl = "ftp://h"; }},
  };
  for (const Case& c : cases) {
    ps::ServerOptions options;
    // With a free port the refusal cannot come from another program holding the usual one.
    options.port = 0;
    options.pagesDir = site.pages;
    c.change(options);
    // An empty log function is allowed. The server is never set to listen; bind alone must find
    // what is wrong and say so.
    ps::ContentServer server(options, ps::ContentServer::LogFn());
    std::string error;
    EXPECT_FALSE(server.bind(error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

// ---- The endpoints, on both backends ----

using BackendFactory = std::unique_ptr<Backend> (*)();

// Runs each test once per backend, over a fresh site and a freshly started server. The parameter
// is a factory function and not a server, so nothing is created before SetUp.
class Endpoints : public ::testing::TestWithParam<BackendFactory> {
 protected:
  void SetUp() override {
    backend = GetParam()();
    // A skip in SetUp also skips the test body. It has to come before the start, which would fail
    // without the program.
    if (backend->name() == "nginx" && findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
    std::string why;
    ASSERT_TRUE(backend->start(site.pages, site.config, why)) << why;
  }
  RawAnswer get(const std::string& target) {
    // Counts what was sent this way so that the log test can compare. Requests made directly
    // through rawExchange are not counted.
    ++requests;
    return rawRequest(backend->port(), "GET", target);
  }
  std::string link(const std::string& query) { return "/MiniGame/quarryservice/getpebbleway" + query; }

  // Declared before the backend and so destroyed after it: the server is gone before the directory
  // it serves.
  Site site;
  std::unique_ptr<Backend> backend;
  size_t requests = 0;
};

TEST_P(Endpoints, PageLinkNamesPresentPagesOnly) {
  const std::string base = backend->baseUrl();
  struct Case {
    const char* query;
    std::string body;
  };
  // A page that cannot be linked is no failure: the answer is 200 with empty data, which the
  // game's parser reads as NoUrl and does not log.
  const std::vector<Case> cases = {
      {"?page=21", R"({"data":")" + base + R"(/pages/page_21.txt"})"},
      {"?page=22", R"({"data":")" + base + R"(/pages/page_22.txt"})"},
      {"?page=0", R"({"data":")" + base + R"(/pages/page_0.txt"})"},
      {"?page=23", R"({"data":""})"},
      {"?page=5", R"({"data":""})"},   // page_5.txt exists, but outside the pages directory
      {"?page=30", R"({"data":""})"},  // a directory, not a page
      {"?page=999999999", R"({"data":""})"},
      {"?other=1&page=21", R"({"data":")" + base + R"(/pages/page_21.txt"})"},
  };
  for (const Case& c : cases) {
    const RawAnswer a = get(link(c.query));
    EXPECT_EQ(a.status, 200) << c.query;
    EXPECT_EQ(a.body, c.body) << c.query;
    EXPECT_NE(a.headers.find("application/json"), std::string::npos) << c.query;
  }
}

TEST_P(Endpoints, BadPageQueriesAre400) {
  // The query must hold exactly one page in its plain form. "%2021" is a blank followed by 21,
  // "1234567890" has a digit too many, and two pages are refused though each would do alone.
  for (const char* query : {"", "?", "?page", "?page=", "?page=-1", "?page=abc", "?page=21abc", "?page=1.5",
                            "?page=021", "?page=+21", "?page=%2021", "?page=0x15", "?page=1234567890",
                            "?page=../secret", "?page=..%2Fsecret", "?page=%2e%2e%2fsecret", "?page=21/../../secret",
                            "?page=21&page=22", "?pages=21", "?page=21%00"}) {
    const RawAnswer a = get(link(query));
    EXPECT_EQ(a.status, 400) << query;
    // A refusal must not hold the member the game reads, or its body could pass for a page link.
    EXPECT_EQ(a.body.find("data"), std::string::npos) << query;
  }
}

TEST_P(Endpoints, PagesAreServedByteForByte) {
  for (int p : {0, 21, 22}) {
    const RawAnswer a = get("/pages/page_" + std::to_string(p) + ".txt");
    EXPECT_EQ(a.status, 200) << p;
    EXPECT_EQ(a.body, fixturePage(p)) << p;
  }
  EXPECT_EQ(get("/pages/page_23.txt").status, 404);
  // Only success is ruled out here; the exact refusal for a directory is left open to each server.
  EXPECT_NE(get("/pages/page_30.txt").status, 200) << "a directory is not a page";
  // A name that can never be a page is a bad request (400), while page 23 above has a proper name
  // but no file (404).
  for (const char* bad : {"/pages/page_-1.txt", "/pages/page_021.txt", "/pages/page_x.txt", "/pages/secret.txt",
                          "/pages/page_21.txt.bak", "/pages/", "/pages/page_1234567890.txt"})
    EXPECT_EQ(get(bad).status, 400) << bad;
}

TEST_P(Endpoints, PathTricksNeverReachAFileOutsideThePages) {
  // Refused as a path in another spelling (400) or not there at all (404);
  // either way nothing is served.
  for (const char* target :
       {"/pages/../secret.txt", "/pages/%2e%2e/secret.txt", "/pages/..%2fsecret.txt", "/pages/..%2Fsecret.txt",
        "/pages/page_21.txt/../../secret.txt", "/pages/../page_5.txt", "/pages/%2e%2e%2fpage_5.txt",
        "/pages/page_5.txt%00", "/../secret.txt", "/secret.txt", "/page_5.txt", "/pages/../../../../etc/passwd",
        "/pages/page_21.txt%2f..%2f..%2fsecret.txt", "/pages\\..\\secret.txt", "/pages/%252e%252e/secret.txt"}) {
    // The targets climb with plain dots, with encoded dots or slashes, with backslashes and with a
    // zero byte. "%252e" is encoded twice: decoded once it is "%2e", and only a second decoding
    // would make it a dot.
    const RawAnswer a = get(target);
    EXPECT_TRUE(a.status == 400 || a.status == 404) << target << " answered " << a.status;
    EXPECT_EQ(a.body.find(kSecret), std::string::npos) << target;
    // The system's password file has an entry starting with this text, so it shows whether the
    // long climb to /etc/passwd got there.
    EXPECT_EQ(a.body.find("root:"), std::string::npos) << target;
  }
}

TEST_P(Endpoints, UpdateCheckAnswersTheConfiguration) {
  // The query plays no part in the answer: full, partial or absent, it brings the same
  // configuration.
  for (const char* query : {"?platform=ANDROID&lang=en&gameid=37&version=102", "?platform=ANDROID&lang=vi", ""}) {
    const RawAnswer a = get(std::string("/paymentgame/naptien/getverupdate") + query);
    EXPECT_EQ(a.status, 200) << query;
    EXPECT_EQ(a.body, kConfig) << query;
  }
  // The path must match as a whole; something added behind it is not the update check any more.
  EXPECT_EQ(get("/paymentgame/naptien/getverupdate/x").status, 404);
  EXPECT_EQ(get("/nothing/here").status, 404);
}

TEST_P(Endpoints, OneLogLinePerRequest) {
  get(link("?page=21"));
  get(link("?page=-3"));
  get("/pages/page_21.txt");
  get("/pages/../secret.txt");
  get("/paymentgame/naptien/getverupdate?platform=ANDROID&lang=en&gameid=37&version=102");
  // nginx writes its line once the answer is out; give it a moment.
  for (int i = 0; i < 200 && backend->requestLog().size() < requests; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The wait above gives up after 200 rounds of 5 ms, about a second. Lines that have not come by
  // then show in the count below.
  const std::vector<std::string> lines = backend->requestLog();
  // Stops the test here when the count differs, as the lines are taken by index next. A surplus
  // line fails just as a lost one does.
  ASSERT_EQ(lines.size(), requests);
  EXPECT_NE(lines[0].find("page=21"), std::string::npos);
  EXPECT_NE(lines[1].find(" 400 "), std::string::npos);
  EXPECT_NE(lines[2].find("/pages/page_21.txt"), std::string::npos);
}

// What the heads of answers promise: a page link depends on the Host it
// came by, so no cache may keep it; an answer that ends the connection does
// not also offer to keep it alive.
TEST_P(Endpoints, AnswerHeadsPromiseOnlyWhatHolds) {
  const RawAnswer linked = get(link("?page=21"));
  EXPECT_EQ(headerOf(linked, "Cache-Control"), "no-store");
  // A stored page never changes; a missing one may come later.
  EXPECT_EQ(headerOf(get("/pages/page_21.txt"), "Cache-Control"), "public, max-age=31536000, immutable");
  // No caching header on a 404: if it carried the page's year-long one, a client would go on
  // missing a page that has since been added.
  EXPECT_EQ(headerOf(get("/pages/page_23.txt"), "Cache-Control"), "");
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  // Ends without the blank line that closes a head, so a case can add headers before closing it.
  const std::string page = "GET /pages/page_21.txt HTTP/1.1\r\nHost: x\r\n";
  // None of these requests asks to close, so under HTTP/1.1 the end of the connection is the
  // server's own choice. The last announces a body of 99999999 bytes and sends none, so the 413
  // must come from the head alone.
  for (const Case& c : std::vector<Case>{
           {"a bad page number", "GET " + link("?page=x") + " HTTP/1.1\r\nHost: x\r\n\r\n", 400},
           {"a refused path", "GET /./pages/page_21.txt HTTP/1.1\r\nHost: x\r\n\r\n", 400},
           {"a body too large", page + "Content-Length: 99999999\r\n\r\n", 413},
       }) {
    const RawExchange x = rawExchange(backend->port(), c.request, 5, 1);
    ASSERT_EQ(x.answers.size(), 1u) << c.name;
    EXPECT_EQ(x.answers[0].status, c.status) << c.name;
    EXPECT_EQ(headerOf(x.answers[0], "Connection"), "close") << c.name;
    EXPECT_EQ(headerOf(x.answers[0], "Keep-Alive"), "") << c.name;
  }
}

// The index follows the order of the factories, so the embedded server must stay first. Every
// later index is named Nginx, and a third factory would need a name of its own because test names
// must differ.
INSTANTIATE_TEST_SUITE_P(Backends, Endpoints, ::testing::Values(&makeEmbeddedServer, &makeNginxSite),
                         [](const ::testing::TestParamInfo<BackendFactory>& info) {
                           return info.index == 0 ? std::string("Embedded") : std::string("Nginx");
                         });

TEST(EmbeddedServer, NoConfigurationAnswersEmptyStrings) {
  Site site;
  auto backend = makeEmbeddedServer();
  std::string why;
  ASSERT_TRUE(backend->start(site.pages, "", why)) << why;
  const RawAnswer a = rawRequest(backend->port(), "GET", "/paymentgame/naptien/getverupdate?platform=ANDROID");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, kEmptyConfig);
}

// Pairs with the same test of the embedded server: both must send one and the same text, so the
// game cannot tell them apart.
TEST(NginxSite, NoConfigurationAnswersEmptyStrings) {
  if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  Site site;
  auto backend = makeNginxSite();
  std::string why;
  ASSERT_TRUE(backend->start(site.pages, "", why)) << why;
  const RawAnswer a = rawRequest(backend->port(), "GET", "/paymentgame/naptien/getverupdate?platform=ANDROID");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, kEmptyConfig);
}

TEST(EmbeddedServer, ConfigurationBrokenWhileRunningAnswersEmptyStrings) {
  Site site;
  std::vector<std::string> lines;
  // The server calls the log function from its own threads while the test's thread owns the
  // vector.
  std::mutex mutex;
  ps::ServerOptions options;
  options.port = 0;
  options.pagesDir = site.pages;
  options.configFile = site.config;
  ps::ContentServer server(options, [&](const std::string& l) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(l);
  });
  std::string error;
  // Binding comes before the thread starts, so the port is already settled when the first request
  // asks for it. The configuration is still good here, as bind refuses a broken one.
  ASSERT_TRUE(server.bind(error)) << error;
  // From here to the join there are only EXPECT checks: an ASSERT would leave the test with the
  // thread still joinable, which ends the whole program.
  std::thread t([&] { server.listen(); });
  const std::string path = "/paymentgame/naptien/getverupdate";
  EXPECT_EQ(rawRequest(server.port(), "GET", path).body, kConfig);
  // Stands for a file read while someone is still writing it: the text stops inside a string.
  writeFile(site.config, "{\"link\":\"half");
  EXPECT_EQ(rawRequest(server.port(), "GET", path).body, kEmptyConfig);
  std::filesystem::remove(site.config);
  EXPECT_EQ(rawRequest(server.port(), "GET", path).body, kEmptyConfig);
  // A valid object goes out as it is, without the members it lacks being filled in.
  writeFile(site.config, R"({"link":"x"})");
  EXPECT_EQ(rawRequest(server.port(), "GET", path).body, R"({"link":"x"})") << "edits are picked up";
  // Nesting: up to the limit the file is answered as it stands, past it the
  // answer is empty strings, however long the text.
  const size_t inner = json::kMaxNesting - 1;
  const std::string atLimit = R"({"link":"x","y":)" + std::string(inner, '[') + std::string(inner, ']') + "}";
  writeFile(site.config, atLimit);
  EXPECT_EQ(rawRequest(server.port(), "GET", path).body, atLimit);
  writeFile(site.config, "{\"link\":" + std::string(200000, '['));
  EXPECT_EQ(rawRequest(server.port(), "GET", path).body, kEmptyConfig);
  // Stop makes listen return; without it the join would wait for good.
  server.stop();
  t.join();
  std::lock_guard<std::mutex> lock(mutex);
  size_t problems = 0;
  for (const std::string& l : lines) problems += l.find("configuration file") != std::string::npos;
  // One line for each answer that fell back to empty strings: the half-written file, the removed
  // one and the one nested too deep. The good answers in between add none.
  EXPECT_EQ(problems, 3u);
}

TEST(EmbeddedServer, LogLinesCannotBeForged) {
  Site site;
  auto backend = makeEmbeddedServer();
  std::string why;
  ASSERT_TRUE(backend->start(site.pages, "", why)) << why;
  // Decoded, this path holds a line break followed by what looks like a complete log entry with
  // address, request and status.
  rawRequest(backend->port(), "GET", "/x%0a127.0.0.1:1%20%22GET%20/forged%22%20200");
  // A raw quote would close the quoted request in the log line early and let the rest pass for
  // other fields.
  rawRequest(backend->port(), "GET", "/pages/page_21.txt\"x");
  for (const std::string& line : backend->requestLog()) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find("\"x"), std::string::npos) << line;
  }
}

// A HEAD answer says how long the body is but sends none; its log line
// counts what went out.
TEST(EmbeddedServer, HeadIsLoggedWithNoBodySent) {
  Site site;
  auto backend = makeEmbeddedServer();
  std::string why;
  ASSERT_TRUE(backend->start(site.pages, "", why)) << why;
  const RawAnswer a = rawRequest(backend->port(), "HEAD", "/pages/page_21.txt");
  EXPECT_EQ(a.status, 200);
  // The length must be that of the body a GET would bring, although nothing follows the head.
  EXPECT_EQ(headerOf(a, "Content-Length"), std::to_string(fixturePage(21).size()));
  const std::vector<std::string> lines = backend->requestLog();
  ASSERT_EQ(lines.size(), 1u);
  // The quote closes the request, then come the status and the bytes sent: 0, not the length
  // announced in the head.
  EXPECT_NE(lines[0].find("\" 200 0 "), std::string::npos) << lines[0];
}

// ---- The executable ----

class ServerProcess : public ::testing::Test {
 protected:
  // Runs the server to completion when it refuses to start; returns its
  // exit code, or -1 when it kept running (then it is left running).
  int run(std::vector<std::string> args, std::vector<std::string> prefix = {}) {
    // The prefix goes before the executable, so another program can start the server with its own
    // settings, as prlimit does below.
    std::vector<std::string> argv = prefix;
    argv.push_back(PEBBLEWAY_SERVER_EXE);
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_TRUE(process.start(argv, out(), err()));
    // Up to 500 rounds of 10 ms, about five seconds, for the server either to end or to say that
    // it serves.
    for (int i = 0; i < 500; ++i) {
      if (!process.running()) {
        const int status = process.stop();
        // The results below zero cannot be mistaken for exit codes: -1 is serving, -2 ended by a
        // signal, -3 neither ended nor ready in time.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      // The server prints this word once it is up, so the port can be read from the same output
      // after a return of -1.
      if (readFile(out()).find("serving") != std::string::npos) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -3;
  }
  // With port 0 the system picks the port, so it is known only from what the server prints. Gives
  // -1 when no loopback address is found there.
  int port() const {
    std::smatch m;
    const std::string text = readFile(out());
    if (!std::regex_search(text, m, std::regex(R"(127\.0\.0\.1:(\d+))"))) return -1;
    return std::stoi(m[1]);
  }
  std::string out() const { return site.dir / "stdout.txt"; }
  std::string err() const { return site.dir / "stderr.txt"; }

  // Declared before the process and so destroyed after it, since the server's output files lie in
  // this directory.
  Site site;
  ChildProcess process;
};

TEST_F(ServerProcess, ServesOnAFreePortAndStopsOnTerm) {
  ASSERT_EQ(run({"--port", "0", "--pages", site.pages, "--config", site.config, "--public-url",
                 "https://cdn.example/game/"}),
            -1)
      << readFile(err());
  const int p = port();
  ASSERT_GT(p, 0) << readFile(out());
  // The public URL was given with a slash at its end; the link must still have a single slash
  // before "pages".
  EXPECT_EQ(rawRequest(p, "GET", "/MiniGame/quarryservice/getpebbleway?page=21").body,
            R"({"data":"https://cdn.example/game/pages/page_21.txt"})");
  EXPECT_EQ(rawRequest(p, "GET", "/pages/page_22.txt").body, fixturePage(22));
  EXPECT_EQ(rawRequest(p, "GET", "/paymentgame/naptien/getverupdate").body, kConfig);
  const int status = process.stop();
  // The stop must be handled by the server itself: a process killed by the signal has no exit code
  // to check.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal instead of stopping";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Read only after the process has ended, when its log is complete.
  const std::string log = readFile(err());
  EXPECT_NE(log.find("\"GET /MiniGame/quarryservice/getpebbleway?page=21 HTTP/1.1\" 200"), std::string::npos) << log;
  EXPECT_NE(log.find("\"GET /pages/page_22.txt HTTP/1.1\" 200"), std::string::npos) << log;
}

// The server run under open-file limits of soft:hard.
std::vector<std::string> withOpenFiles(int soft, int hard) {
  // prlimit sets the limits and then turns into the command that follows it, so the process id
  // stays the same and is the server's own.
  return {"/usr/bin/prlimit", "--nofile=" + std::to_string(soft) + ":" + std::to_string(hard)};
}

TEST_F(ServerProcess, TakesTheHardOpenFileLimit) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  // Starts with a soft limit of 64 under a hard one of 300; the server must raise the soft one
  // itself.
  ASSERT_EQ(run({"--port", "0", "--pages", site.pages}, withOpenFiles(64, 300)), -1) << readFile(err());
  const std::string limits = readFile("/proc/" + std::to_string(process.pid()) + "/limits");
  // The first number is the soft limit and the second the hard one, so both must read 300.
  EXPECT_TRUE(std::regex_search(limits, std::regex(R"(Max open files +300 +300 )"))) << limits;
  EXPECT_NE(readFile(out()).find("open-file limit 300"), std::string::npos) << readFile(out());
}

TEST_F(ServerProcess, ConnectionsPastTheOpenFileLimitAreTurnedAwayAtOnce) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  // 48 files leave room for 14 connections beside 2 workers; twice that
  // many clients connect and send nothing.
  ASSERT_EQ(run({"--port", "0", "--pages", site.pages, "--threads", "2", "--request-timeout", "2"},
                withOpenFiles(48, 48)),
            -1)
      << readFile(err());
  const int p = port();
  std::vector<int> idle;
  for (int i = 0; i < 28; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(p));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes a connection before the server accepts it, so connecting succeeds even
    // for the clients past the cap.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    idle.push_back(fd);
  }
  // A client past the cap hears so at once instead of waiting, unaccepted,
  // behind the idle ones.
  const auto asked = std::chrono::steady_clock::now();
  const RawAnswer turnedAway = rawRequest(p, "GET", "/pages/page_21.txt");
  EXPECT_EQ(turnedAway.status, 503) << turnedAway.headers;
  // One second is less than the request timeout of 2 set above, so the answer cannot have waited
  // for an idle connection to run out.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 1.0);
  EXPECT_NE(readFile(err()).find(" refused: 14 connections open"), std::string::npos) << readFile(err());
  for (int fd : idle) close(fd);
  // Once they are gone, pages open again: no descriptor was short.
  RawAnswer page;
  // The server needs a moment to notice that the clients have left, and until then it may still
  // turn requests away. Tries for at least five seconds, 100 rounds of 50 ms.
  for (int i = 0; i < 100 && page.status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    page = rawRequest(p, "GET", "/pages/page_21.txt");
  }
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, fixturePage(21));
}

TEST_F(ServerProcess, DefaultPublicUrlIsLoopbackOnTheBoundPort) {
  ASSERT_EQ(run({"--port", "0", "--pages", site.pages}), -1) << readFile(err());
  // The link has to carry the port really bound; one made from the option's 0 could not be opened.
  const int p = port();
  EXPECT_EQ(rawRequest(p, "GET", "/MiniGame/quarryservice/getpebbleway?page=0").body,
            R"({"data":"http://127.0.0.1:)" + std::to_string(p) + R"(/pages/page_0.txt"})");
}

TEST_F(ServerProcess, RefusesToStartWithAReason) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // Code 2 is for a command line that cannot be used, including one without pages when none are
  // installed beside the program. Code 1 is for a well-formed line whose pages, configuration or
  // public URL the server then refuses.
  const std::vector<Case> cases = {
      {{"--port", "0"}, 2},
      {{"--pages", site.pages, "--bogus"}, 2},
      {{"--port", "0", "--pages", site.dir / "missing"}, 1},
      {{"--port", "0", "--pages", site.pages, "--config", site.dir / "missing.json"}, 1},
      {{"--port", "0", "--pages", site.pages, "--public-url", "file:///tmp"}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.code) << c.args.back();
    EXPECT_NE(readFile(err()).find("pebbleway-server: "), std::string::npos) << c.args.back();
  }
  EXPECT_EQ(run({"--help"}), 0);
  // Help is an answer and not an error, so it goes to standard output with exit code 0.
  EXPECT_NE(readFile(out()).find("--public-url"), std::string::npos);
}

// ---- The shipped nginx site, with an operator's values filled in ----

TEST(NginxSite, ShippedSiteServesTheEndpoints) {
  const std::string nginx = findNginx();
  if (nginx.empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  Site site;
  TempDir conf("nginx-site");
  std::filesystem::create_directories(conf / "snippets");
  std::filesystem::create_directories(conf / "tmp");
  std::filesystem::copy_file(endpointsConfPath(), conf / "snippets/pebbleway-endpoints.conf");

  // Exactly what the deployment notes in the file ask to change.
  const int p = freeLoopbackPort();
  std::string text = readFile(siteConfPath());
  const std::string portText = "127.0.0.1:" + std::to_string(p);
  struct Edit {
    std::string from, to;
  };
  // The IPv6 line is taken out whole, leaving one loopback port that needs no special rights. The
  // first text does not match inside it, as "listen " is followed there by a bracket and not by
  // 80.
  const Edit edits[] = {
      {"listen 80;", "listen " + portText + ";"},
      {"listen [::]:80;", ""},
      {"/srv/pebbleway/pages", site.pages},
      {"/srv/pebbleway/config.json", site.config},
      {"/usr/share/pebbleway/policy", std::string(PEBBLEWAY_SOURCE_DIR) + "/server/policy"},
      {"/var/log/nginx/", conf.path() + "/"},
  };
  for (const Edit& e : edits) {
    // Replaces the first occurrence only. A text that is gone from the site file ends the test, as
    // nginx would otherwise run with the real paths or port.
    const size_t at = text.find(e.from);
    ASSERT_NE(at, std::string::npos) << "the site file no longer holds " << e.from;
    text.replace(at, e.from.size(), e.to);
  }
  std::filesystem::create_directories(conf / "sites");
  writeFile(conf / "sites/pebbleway", text);
  // Without "daemon off" nginx would move to the background, and the process started here would
  // end while the server ran on, out of reach of stop.
  std::string main = "daemon off;\npid " + conf / "nginx.pid" + ";\n";
  // Started as root, nginx hands its workers to an unprivileged user, who may not be allowed to
  // read the scratch directory. For other users the directive has no effect, so it is left out.
  if (geteuid() == 0) main += "user root;\n";
  main += "events {}\nhttp {\n";
  // By default nginx makes these directories at paths built into it, which an ordinary user often
  // cannot write to.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
    main += std::string("  ") + kind + "_temp_path " + conf / "tmp" + ";\n";
  // The relative path is looked up beside nginx.conf. Logging is off at this level, so the log
  // checked at the end must come from the site's own setting.
  main += "  access_log off;\n  include sites/pebbleway;\n}\n";
  writeFile(conf / "nginx.conf", main);

  ChildProcess process;
  // The error log is also given on the command line, so that messages from before the
  // configuration is read end up in the scratch directory too.
  ASSERT_TRUE(process.start({nginx, "-p", conf.path(), "-c", conf / "nginx.conf", "-e", conf / "error.log"},
                            conf / "out.log", conf / "err.log"));
  ASSERT_TRUE(waitForPort(p, 10)) << readFile(conf / "error.log") << readFile(conf / "err.log");
  EXPECT_EQ(rawRequest(p, "GET", "/MiniGame/quarryservice/getpebbleway?page=21").body,
            R"({"data":"http://)" + portText + R"(/pages/page_21.txt"})");
  EXPECT_EQ(rawRequest(p, "GET", "/pages/page_21.txt").body, fixturePage(21));
  EXPECT_EQ(rawRequest(p, "GET", "/policy/privacy.html").body,
            readFile(std::string(PEBBLEWAY_SOURCE_DIR) + "/server/policy/privacy.html"));
  EXPECT_EQ(rawRequest(p, "GET", "/paymentgame/naptien/getverupdate?platform=ANDROID").body, kConfig);
  EXPECT_EQ(rawRequest(p, "GET", "/pages/../secret.txt").body.find(kSecret), std::string::npos);
  // The access log is read only after nginx has stopped, since it writes a line after sending the
  // answer.
  process.stop();
  EXPECT_NE(readFile(conf / "pebbleway.access.log").find("GET /pages/page_21.txt"), std::string::npos)
      << "the site's own access log";
}

}  // namespace
