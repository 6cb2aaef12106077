// The browser build is served alike by pebbleway-server --web and by the
// nginx site with its web part: the same stored compressed form for each
// Accept-Encoding, the same types, Vary and cache rule, a 304 to a browser
// whose copy still holds, answers readable from any origin and no
// cross-origin isolation asked for (the page has no threads). One table,
// sent to both, compared with what it expects. And only the page's files:
// a folder that also holds a build tree hands out none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends.h"
#include "loopback.h"
#include "scratch.h"

namespace {

using namespace net_test;

std::string get(const std::string& target, const std::string& headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "Connection: close\r\n\r\n";
}

RawAnswer askOnce(const Backend& b, const std::string& request) {
  const RawExchange x = rawExchange(b.port(), request, 5, 1);
  return x.answers.empty() ? RawAnswer{} : x.answers.front();
}

struct Row {
  const char* name;
  const char* path;
  const char* accept;   // Accept-Encoding, "" for none
  int status;
  const char* encoding;  // Content-Encoding
  const char* type;      // Content-Type, "" when not checked
  std::string body;
};

const std::string kWasm("\0asm\1\0\0\0", 8);

std::vector<Row> rows() {
  const char* wasm = "application/wasm";
  const char* js = "text/javascript; charset=utf-8";
  return {
      {"module, brotli first", "/pebbleway.wasm", "gzip, deflate, br", 200, "br", wasm, "br of pebbleway.wasm"},
      {"module, gzip only", "/pebbleway.wasm", "gzip", 200, "gzip", wasm, "gz of pebbleway.wasm"},
      {"module, no coding", "/pebbleway.wasm", "", 200, "", wasm, kWasm},
      {"script with a gzip form only", "/pebbleway.js", "gzip, br", 200, "gzip", js, "gz of pebbleway.js"},
      {"script, brotli asked", "/pebbleway.js", "br", 200, "", js, "var Module;"},
      {"page", "/pebbleway.html", "", 200, "", "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"no such file", "/nothing.js", "", 404, "", "application/json", R"({"error":"not found"})"},
  };
}

TEST(BothServers, ServeTheBrowserBuildAlike) {
  if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  if (brotliStaticModule().empty()) GTEST_SKIP() << "nginx's brotli_static module is not installed (scripts/setup); skipped";
  TempDir dir("web_parity");
  const std::string web = dir / "web";
  std::filesystem::create_directories(dir / "pages");
  std::filesystem::create_directories(web);
  writeFile(web + "/pebbleway.html", "<!doctype html><title>page</title>");
  writeFile(web + "/pebbleway.js", "var Module;");
  writeFile(web + "/pebbleway.wasm", kWasm);
  // Made after their files, as the build makes them.
  writeFile(web + "/pebbleway.wasm.gz", "gz of pebbleway.wasm");
  writeFile(web + "/pebbleway.wasm.br", "br of pebbleway.wasm");
  writeFile(web + "/pebbleway.js.gz", "gz of pebbleway.js");
  std::string why;
  const auto backends = startBoth(dir / "pages", web, why);
  ASSERT_FALSE(backends.empty()) << why;

  for (const auto& b : backends) {
    for (const Row& row : rows()) {
      const std::string what = b->name() + ": " + row.name;
      const std::string accept = *row.accept ? std::string("Accept-Encoding: ") + row.accept + "\r\n" : "";
      const RawAnswer a = askOnce(*b, get(row.path, accept));
      EXPECT_EQ(a.status, row.status) << what;
      EXPECT_EQ(a.body, row.body) << what;
      EXPECT_EQ(headerOf(a, "Content-Encoding"), row.encoding) << what;
      EXPECT_EQ(headerOf(a, "Content-Type"), row.type) << what;
      EXPECT_EQ(headerOf(a, "Access-Control-Allow-Origin"), "*") << what;
      for (const char* isolation :
           {"Cross-Origin-Embedder-Policy", "Cross-Origin-Opener-Policy", "Cross-Origin-Resource-Policy"})
        EXPECT_EQ(headerOf(a, isolation), "") << what << ": " << isolation;
      if (row.status != 200) continue;
      EXPECT_EQ(headerOf(a, "Cache-Control"), "no-cache") << what;
      const bool hasForms = std::string(row.path) != "/pebbleway.html";
      EXPECT_EQ(headerOf(a, "Vary"), hasForms ? "Accept-Encoding" : "") << what;

      // The same request from a browser holding this answer: a short 304.
      const std::string tag = headerOf(a, "ETag");
      ASSERT_FALSE(tag.empty()) << what;
      EXPECT_EQ(tag.front(), '"') << what << ": a strong tag, " << tag;
      const RawAnswer again = askOnce(*b, get(row.path, accept + "If-None-Match: " + tag + "\r\n"));
      EXPECT_EQ(again.status, 304) << what;
      EXPECT_EQ(again.body, "") << what;
      EXPECT_EQ(headerOf(again, "ETag"), tag) << what;
    }
    const RawAnswer root = askOnce(*b, get("/"));
    EXPECT_EQ(root.status, 302) << b->name();
    EXPECT_EQ(headerOf(root, "Location"), "/pebbleway.html") << b->name();
  }
}

// The page's folder pointed at an emscripten build tree by mistake: the
// compiler's cache (absolute build paths), command lines, build rules, log,
// objects, the HTTP client's test page and the fonts' letter list are all
// there, and neither server hands any of them out.
TEST(BothServers, ServeThePageFilesAndNothingElseOfTheFolder) {
  if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
  if (brotliStaticModule().empty()) GTEST_SKIP() << "nginx's brotli_static module is not installed (scripts/setup); skipped";
  TempDir dir("web_only_page");
  const std::string web = dir / "web";
  std::filesystem::create_directories(dir / "pages");
  const char* const treeFiles[] = {
      "CMakeCache.txt", "compile_commands.json", "build.ninja", ".ninja_log", "CMakeFiles/rules.ninja",
      "engine/CMakeFiles/engine.dir/eng/base/log.cpp.o", "pebbleway-http-check.html", "pebbleway-http-check.js",
      "font-glyphs.txt", "fonts/Display.ttf", "pebbleway.html.br", "pebbleway.worker.js",
  };
  for (const char* f : treeFiles) {
    const std::filesystem::path file = web + "/" + f;
    std::filesystem::create_directories(file.parent_path());
    writeFile(file.string(), std::string("tree file ") + f);
  }
  const char* const pageFiles[] = {
      "pebbleway.html", "pebbleway.js", "pebbleway.wasm", "pebbleway.data", "pebbleway-sounds.data",
      "pebbleway-editor.data", "pebbleway.webmanifest", "pebbleway-icon-192.png", "pebbleway-icon-512.png",
      "pebbleway-icon-maskable-512.png", "pebbleway-sw.js",
  };
  for (const char* f : pageFiles) writeFile(web + "/" + f, std::string("page file ") + f);
  std::string why;
  const auto backends = startBoth(dir / "pages", web, why);
  ASSERT_FALSE(backends.empty()) << why;

  for (const auto& b : backends) {
    for (const char* f : treeFiles) {
      const RawAnswer a = askOnce(*b, get(std::string("/") + f));
      EXPECT_EQ(a.status, 404) << b->name() << ": /" << f;
      EXPECT_EQ(a.body, R"({"error":"not found"})") << b->name() << ": /" << f;
    }
    for (const char* f : pageFiles) {
      const RawAnswer a = askOnce(*b, get(std::string("/") + f));
      EXPECT_EQ(a.status, 200) << b->name() << ": /" << f;
      EXPECT_EQ(a.body, std::string("page file ") + f) << b->name() << ": /" << f;
    }
  }
}

}  // namespace
