#include "web_files.h"

#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "accept_encoding.h"
#include "file_tags.h"
#include "range_answer.h"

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
// Browsers insist on the types of the page's own files.
constexpr FileType kTypes[] = {
    {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
    {".png", "image/png"},                 {".webmanifest", "application/manifest+json"},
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

struct WebFolder {
  fs::path root;
  FileTags tags;
};

// A compressed form made from an earlier build than the file is left out.
bool freshForm(const fs::path& file, Encoding e) {
  std::error_code ec;
  const fs::path form = file.string() + encodingSuffix(e);
  if (!fs::is_regular_file(form, ec)) return false;
  const auto formTime = fs::last_write_time(form, ec);
  if (ec) return false;
  const auto fileTime = fs::last_write_time(file, ec);
  return !ec && formTime >= fileTime;
}

// Serves one file of the folder, read piece by piece as the client takes it.
// The path has been checked already (see request_path.h): no dot segment,
// no encoded byte a file name cannot hold, so it names a file under `dir`.
void serveFile(WebFolder& web, const httplib::Request& req, httplib::Response& res) {
  const std::string name = req.path.substr(1);
  const fs::path file = web.root / name;
  std::error_code ec;
  if (!isWebPageFile(name) || !fs::is_regular_file(file, ec)) {
    res.status = 404;
    return;
  }
  const bool haveBrotli = freshForm(file, Encoding::Brotli);
  const bool haveGzip = freshForm(file, Encoding::Gzip);
  const Encoding encoding = chooseEncoding(req.get_header_value("Accept-Encoding"), haveBrotli, haveGzip);
  const fs::path sent = file.string() + encodingSuffix(encoding);
  // Caches in between must keep the forms apart.
  if (haveBrotli || haveGzip) res.set_header("Vary", "Accept-Encoding");
  // The names stay the same from build to build, so a browser asks each
  // time whether its copy still holds; the tag lets the answer be short.
  res.set_header("Cache-Control", "no-cache");
  const std::string tag = web.tags.tagOf(sent);
  if (!tag.empty()) {
    res.set_header("ETag", tag);
    if (noneMatchHolds(req.get_header_value("If-None-Match"), tag)) {
      res.status = 304;
      return;
    }
  }
  const auto size = fs::file_size(sent, ec);
  std::FILE* opened = ec ? nullptr : std::fopen(sent.c_str(), "rb");
  if (!opened) {
    res.status = 404;
    return;
  }
  if (encoding != Encoding::Identity) res.set_header("Content-Encoding", encodingName(encoding));
  const std::optional<BodyPiece> piece = answerRange(res, static_cast<uint64_t>(size), tag);
  if (!piece) {
    std::fclose(opened);
    return;
  }
  const File f(opened, FileCloser{});
  const size_t start = static_cast<size_t>(piece->offset);
  res.set_content_provider(static_cast<size_t>(piece->length), typeOf(file),
                           [f, start](size_t offset, size_t length, httplib::DataSink& sink) {
                             std::vector<char> piece(std::min(length, kPiece));
                             if (std::fseek(f.get(), static_cast<long>(start + offset), SEEK_SET) != 0) return false;
                             const size_t n = std::fread(piece.data(), 1, piece.size(), f.get());
                             // A file cut short while it is sent ends the answer.
                             return n > 0 && sink.write(piece.data(), n);
                           });
}

}  // namespace

bool isWebPageFile(std::string_view name) {
  for (const char* file : kWebPageFiles)
    if (name == file) return true;
  return false;
}

bool mountWebBuild(httplib::Server& server, const std::string& dir, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::path(dir) / kWebPage, ec)) {
    error = "web build directory " + dir + " holds no " + kWebPage;
    return false;
  }
  // The page has no threads, so it needs no cross-origin isolation, and
  // its headers would only draw errors from a browser on a plain-http LAN
  // address.
  server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(std::string("/") + kWebPage);
  });
  // After the content endpoints, which are matched first.
  auto web = std::make_shared<WebFolder>();
  web->root = dir;
  server.Get("/.+", [web](const httplib::Request& req, httplib::Response& res) { serveFile(*web, req, res); });
  return true;
}

}  // namespace pebbleway_server
