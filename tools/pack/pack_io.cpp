/*
 * Finds sources by trying directories in order, and brings an output directory up to date by
 * rewriting just the files whose bytes differ. writeOutputs and stageCopies share that
 * compare-then-replace path through sameContent and writeAtomically. stageCopies may delete or
 * copy over a name that is also an output, so it has to run before writeOutputs.
 */
#include "pack_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pack {

namespace fs = std::filesystem;

namespace {

std::optional<Bytes> readFile(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameContent(const fs::path& p, const Bytes& bytes) {
  std::error_code ec;
  // Comparing sizes first spares reading a file that cannot match.
  if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) != bytes.size()) return false;
  auto existing = readFile(p);
  return existing && *existing == bytes;
}

bool writeAtomically(const fs::path& p, const Bytes& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  // The temporary file sits beside its target, so the rename stays within one directory and the
  // target is not seen half written; the block closes the stream before the rename.
  tmp += ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!o) {
      error = "cannot write " + tmp.string();
      return false;
    }
  }
  fs::rename(tmp, p, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

SourceReader directoryReader(std::vector<std::string> dirs) {
  return [dirs = std::move(dirs)](const std::string& path) -> std::optional<Bytes> {
    for (const auto& d : dirs)
      if (auto b = readFile(fs::path(d) / path)) return b;
    return std::nullopt;
  };
}

bool writeOutputs(const PackOutput& out, const std::string& dir, std::string& error) {
  for (const auto& [name, bytes] : out.files) {
    fs::path p = fs::path(dir) / name;
    if (sameContent(p, bytes)) continue;
    if (!writeAtomically(p, bytes, error)) return false;
  }
  return true;
}

bool stageCopies(const std::vector<std::string>& sources, const std::set<std::string>& consumed,
                 const std::string& dir, std::string& error) {
  std::error_code ec;
  for (const auto& name : consumed) fs::remove(fs::path(dir) / name, ec);
  std::set<std::string> copied;
  for (const auto& src : sources) {
    if (!fs::is_directory(src, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string rel = fs::relative(it->path(), src, ec).generic_string();
      // Leaving the loop keeps ec set, so the check below reports it; iteration errors end the
      // loop the same way.
      if (ec) break;
      // The insert fails for a path already taken from an earlier directory: with a/x.png and
      // b/x.png, b's file is passed over.
      if (consumed.count(rel) || !copied.insert(rel).second) continue;
      auto bytes = readFile(it->path());
      if (!bytes) {
        error = "cannot read " + it->path().string();
        return false;
      }
      fs::path target = fs::path(dir) / rel;
      if (sameContent(target, *bytes)) continue;
      if (!writeAtomically(target, *bytes, error)) return false;
    }
    if (ec) {
      error = "cannot list " + src + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace pack
