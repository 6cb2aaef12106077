// pebbleway-server behind nginx as its TLS proxy (the shipped
// pebbleway-proxy.conf, a certificate made for the test): the page link
// answered over https hands out an https address on the name the player
// used, that address serves the page, and the game's files arrive through
// the proxy with their stored forms.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "backends.h"
#include "content_server.h"
#include "server_thread.h"
#include "loopback.h"
#include "page_name.h"
#include "scratch.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;

// Keeps a path with spaces in one piece, both in the shell command and in nginx.conf. Nothing is
// escaped, so the text must hold no double quote itself.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

class TlsProxy : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, with
    // neither nginx nor the server started.
    if (findNginx().empty()) GTEST_SKIP() << "nginx is not installed; skipped";
    if (std::system("command -v openssl >/dev/null") != 0) GTEST_SKIP() << "openssl is not installed; skipped";
    std::filesystem::create_directories(dir / "pages");
    std::filesystem::create_directories(dir / "web");
    std::filesystem::create_directories(dir / "tmp");
    writeFile(dir / "pages/page_421.txt", fixturePage(421));
    writeFile(dir / "web/pebbleway.html", "<!doctype html>");
    writeFile(dir / "web/pebbleway.wasm", "module");
    // Marker text, not real brotli data: the body alone tells which of the two files was served.
    writeFile(dir / "web/pebbleway.wasm.br", "br of the module");
    // Self-signed, and -nodes leaves the key without a passphrase, so nginx can start with nobody
    // to type one.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                             quoted(dir / "key.pem") + " -out " + quoted(dir / "cert.pem") + " >" +
                             quoted(dir / "openssl.log") + " 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << readFile(dir / "openssl.log");

    ps::ServerOptions options;
    options.port = 0;
    options.pagesDir = dir / "pages";
    options.webDir = dir / "web";
    // nginx connects over loopback, so this is the address the server sees for proxied requests.
    options.trustedProxy = "127.0.0.1";
    // A fatal failure inside start() only returns from start(); the wrapper makes it end SetUp
    // too.
    ASSERT_NO_FATAL_FAILURE(server.start(options));

    // A free port can be taken by another process before nginx binds it, so each attempt picks a
    // new port and writes the configuration again.
    for (int attempt = 0; attempt < 5 && tlsPort < 0; ++attempt) {
      const int port = freeLoopbackPort();
      writeFile(dir / "nginx.conf", mainConf(port));
      ASSERT_TRUE(nginx.start({findNginx(), "-p", dir.path(), "-c", dir / "nginx.conf", "-e", dir / "error.log"},
                              dir / "stdout.log", dir / "stderr.log"));
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // Leaves early when nginx exits, so a failed start does not use up the ten seconds.
      while (std::chrono::steady_clock::now() < end && nginx.running() && tlsPort < 0)
        if (waitForPort(port, 0.05)) tlsPort = port;
      if (tlsPort < 0) nginx.stop();
    }
    ASSERT_GT(tlsPort, 0) << readFile(dir / "error.log") << readFile(dir / "stderr.log");
  }
  void TearDown() override {
    nginx.stop();
    server.stop();
  }
  std::string mainConf(int port) const {
    const std::string d = dir.path();
    // In the foreground nginx stays the child that was started, so running() and stop() act on the
    // right process.
    std::string conf = "daemon off;\nworker_processes 1;\n";
    conf += "pid " + quoted(d + "/nginx.pid") + ";\n";
    conf += "error_log " + quoted(d + "/error.log") + " warn;\n";
    // Started as root, nginx would hand its workers to an unprivileged account, which may have no
    // access to the scratch folder.
    if (geteuid() == 0) conf += "user root;\n";
    conf += "events { worker_connections 64; }\nhttp {\n";
    conf += "  access_log off;\n";
    // nginx creates these folders but not their parent, which is why SetUp makes tmp.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
      conf += std::string("  ") + kind + "_temp_path " + quoted(d + "/tmp/" + kind) + ";\n";
    conf += "  server {\n    listen 127.0.0.1:" + std::to_string(port) + " ssl;\n";
    conf += "    ssl_certificate " + quoted(d + "/cert.pem") + ";\n";
    conf += "    ssl_certificate_key " + quoted(d + "/key.pem") + ";\n";
    conf += "    set $pebbleway_upstream http://127.0.0.1:" + std::to_string(server.port()) + ";\n";
    conf += "    include " + quoted(std::string(PEBBLEWAY_SOURCE_DIR) + "/server/nginx/pebbleway-proxy.conf") + ";\n";
    conf += "  }\n}\n";
    return conf;
  }
  std::unique_ptr<httplib::SSLClient> tls() const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", tlsPort);
    c->enable_server_certificate_verification(false);
    c->set_connection_timeout(5);
    c->set_read_timeout(5);
    // With decoding on, the client would try to unpack the marker text as brotli and the test
    // could not see the body as sent.
    c->set_decompress(false);
    return c;
  }

  // Declared first, so destroyed last, after the server and nginx that use its files.
  TempDir dir{"tls_proxy"};
  ServerThread server;
  ChildProcess nginx;
  int tlsPort = -1;
};

TEST_F(TlsProxy, PageAddressesCarryTheSchemeAndNameThePlayerUsed) {
  auto tlsClient = tls();
  httplib::SSLClient& c = *tlsClient;
  auto link = c.Get("/MiniGame/quarryservice/getpebbleway?page=421");
  ASSERT_TRUE(link) << httplib::to_string(link.error()) << readFile(dir / "error.log");
  const std::string base = "https://127.0.0.1:" + std::to_string(tlsPort);
  EXPECT_EQ(link->body, R"({"data":")" + base + R"(/pages/page_421.txt"})");

  auto page = c.Get("/pages/page_421.txt");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, fixturePage(421));

  auto module = c.Get("/pebbleway.wasm", {{"Accept-Encoding", "gzip, br"}});
  ASSERT_TRUE(module);
  EXPECT_EQ(module->get_header_value("Content-Encoding"), "br");
  EXPECT_EQ(module->body, "br of the module");
  EXPECT_EQ(module->get_header_value("Content-Type"), "application/wasm");
}

}  // namespace
