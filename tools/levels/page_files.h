#pragma once
// Level page files on disk: "page_<n>.txt" in a directory.
#include <string>
#include <vector>

namespace levels {

struct PageFile {
  int page = -1;
  std::string path;
  std::string text;
};

// Every page_<n>.txt of dir, ordered by n. False (with why) when the
// directory cannot be read.
bool loadPageDirectory(const std::string& dir, std::vector<PageFile>& pages, std::string* why);
// Writes page_<page>.txt in the export form; false (with why) on failure.
bool writePage(const std::string& dir, int page, const std::vector<std::string>& records, std::string* why);
// Reads a whole file; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& text);

}  // namespace levels
