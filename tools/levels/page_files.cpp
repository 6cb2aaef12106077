/*
 * Reads and writes level pages as one text file for each page number. Loading filters a directory
 * by file name, reads the matches whole and sorts them. Writing goes through a temporary file that
 * is renamed into place, so an existing page stays as it was until the new text is written out.
 * The temporary name ends in .tmp, which the loader's filter passes over.
 */
#include "page_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/level_pages.h"

namespace levels {
namespace fs = std::filesystem;

bool readWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

bool loadPageDirectory(const std::string& dir, std::vector<PageFile>& pages, std::string* why) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    if (why) *why = "cannot read directory " + dir + ": " + ec.message();
    return false;
  }
  for (const fs::directory_entry& e : it) {
    const std::string name = e.path().filename().string();
    // page_12.txt has 11 characters, so its digits are the 2 from position 5; page_.txt, at 9, has
    // none.
    if (name.rfind("page_", 0) != 0 || name.size() <= 9 || name.substr(name.size() - 4) != ".txt") continue;
    const std::string digits = name.substr(5, name.size() - 9);
    // Six digits at most keep stoi inside the range of int.
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) continue;
    PageFile f;
    f.page = std::stoi(digits);
    f.path = e.path().string();
    if (!readWholeFile(f.path, f.text)) {
      if (why) *why = "cannot read " + f.path;
      return false;
    }
    pages.push_back(std::move(f));
  }
  // Directory order is unspecified, hence the sort. page_7.txt and page_07.txt both count as 7 and
  // both stay in the list.
  std::sort(pages.begin(), pages.end(), [](const PageFile& a, const PageFile& b) { return a.page < b.page; });
  return true;
}

bool writePage(const std::string& dir, int page, const std::vector<std::string>& records, std::string* why) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path path = fs::path(dir) / ("page_" + std::to_string(page) + ".txt");
  const fs::path temp = path.string() + ".tmp";
  {
    // The enclosing block closes the stream before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << core::formatPage(records);
    if (!out.flush()) {
      if (why) *why = "cannot write " + temp.string();
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    if (why) *why = "cannot rename " + temp.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace levels
