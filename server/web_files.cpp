#include "web_files.h"

#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace pebbleway_server {

namespace {

namespace fs = std::filesystem;

// A file goes out in pieces of this size, so an answer holds one piece in
// memory however large the file and however slowly the client reads.
constexpr size_t kPiece = 64 * 1024;

struct FileType {
  const char* extension;
  const char* type;
};
// Browsers insist on the types of the page's own files; the rest are there
// for whatever else a build folder may hold.
constexpr FileType kTypes[] = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
    {".css", "text/css; charset=utf-8"},   {".json", "application/json"},
    {".png", "image/png"},                 {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},              {".txt", "text/plain; charset=utf-8"},
};

const char* typeOf(const fs::path& file) {
  const std::string extension = file.extension().string();
  for (const FileType& t : kTypes)
    if (extension == t.extension) return t.type;
  return "application/octet-stream";
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::shared_ptr<std::FILE>;

// Serves one file of the folder, read piece by piece as the client takes it.
// The path has been checked already (see request_path.h): no dot segment,
// no encoded byte a file name cannot hold, so it names a file under `dir`.
void serveFile(const fs::path& dir, const httplib::Request& req, httplib::Response& res) {
  const fs::path file = dir / req.path.substr(1);
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  std::FILE* opened = !ec && fs::is_regular_file(file, ec) ? std::fopen(file.c_str(), "rb") : nullptr;
  if (!opened) {
    res.status = 404;
    return;
  }
  const File f(opened, FileCloser{});
  // A rebuilt game must not meet an old module from the browser's cache.
  res.set_header("Cache-Control", "no-cache");
  res.set_content_provider(static_cast<size_t>(size), typeOf(file),
                           [f](size_t offset, size_t length, httplib::DataSink& sink) {
                             std::vector<char> piece(std::min(length, kPiece));
                             if (std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
                             const size_t n = std::fread(piece.data(), 1, piece.size(), f.get());
                             // A file cut short while it is sent ends the answer.
                             return n > 0 && sink.write(piece.data(), n);
                           });
}

}  // namespace

bool mountWebBuild(httplib::Server& server, const std::string& dir, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(dir) / kWebPage, ec)) {
    error = "web build directory " + dir + " holds no " + kWebPage;
    return false;
  }
  server.set_default_headers({
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Cross-Origin-Embedder-Policy", "require-corp"},
      {"Cross-Origin-Resource-Policy", "cross-origin"},
      {"Access-Control-Allow-Origin", "*"},
  });
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(std::string("/") + kWebPage);
  });
  // After the content endpoints, which are matched first.
  const fs::path root = dir;
  server.Get("/.+", [root](const httplib::Request& req, httplib::Response& res) { serveFile(root, req, res); });
  return true;
}

}  // namespace pebbleway_server
