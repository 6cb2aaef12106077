#include "web_files.h"

#include <httplib.h>

#include <filesystem>

namespace pebbleway_server {

bool mountWebBuild(httplib::Server& server, const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(dir) / kWebPage, ec)) {
    error = "web build directory " + dir + " holds no " + kWebPage;
    return false;
  }
  if (!server.set_mount_point("/", dir)) {
    error = "cannot serve the web build directory " + dir;
    return false;
  }
  server.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("js", "text/javascript; charset=utf-8");
  server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
  server.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
  // A rebuilt game must not meet an old module from the browser's cache.
  server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-cache");
  });
  server.set_default_headers({
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Cross-Origin-Embedder-Policy", "require-corp"},
      {"Cross-Origin-Resource-Policy", "cross-origin"},
      {"Access-Control-Allow-Origin", "*"},
  });
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(std::string("/") + kWebPage);
  });
  return true;
}

}  // namespace pebbleway_server
