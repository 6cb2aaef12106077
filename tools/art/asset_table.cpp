// Reading the asset table; also checks the table against itself so that a
// typing slip (a rectangle of an unknown image, a duplicate name) stops early.
#include "asset_table.h"

#include <fstream>
#include <set>
#include <sstream>

namespace art {

// Turns the text of an asset table into lists of images, rectangles, skeletons and plain files,
// and answers lookups on them. loadAssetTable() reads a file and hands its text to
// parseAssetTable(), which takes one entry per line and stops at the first bad one. The parser
// uses findImage() on the table it is still filling, so an image must be listed before its
// rectangles. Lookups scan in table order and return pointers into the table's own vectors, valid
// only while the table lives and those vectors don't change.
const ImageSpec* AssetTable::findImage(const std::string& path) const {
  for (const auto& i : images)
    if (i.path == path) return &i;
  return nullptr;
}

const RectSpec* AssetTable::findRect(const std::string& image, const std::string& name) const {
  for (const auto& r : rects)
    if (r.image == image && r.name == name) return &r;
  return nullptr;
}

std::vector<const RectSpec*> AssetTable::rectsOf(const std::string& image) const {
  std::vector<const RectSpec*> out;
  for (const auto& r : rects)
    if (r.image == image) out.push_back(&r);
  return out;
}

// Images come first, then skeletons, then plain files, each in table order. A skeleton stands for
// three outputs: base "a/b" gives a/b.json, a/b.atlas and a/b.png.
std::vector<std::string> AssetTable::outputs() const {
  std::vector<std::string> out;
  for (const auto& i : images) out.push_back(i.path);
  for (const auto& s : skeletons) {
    out.push_back(s.base + ".json");
    out.push_back(s.base + ".atlas");
    out.push_back(s.base + ".png");
  }
  for (const auto& f : files) out.push_back(f);
  return out;
}

namespace {

bool readInt(std::istringstream& in, int& v) {
  std::string word;
  if (!(in >> word)) return false;
  size_t used = 0;
  try {
    v = std::stoi(word, &used);
  } catch (...) {
    return false;
  }
  // The whole word must be a number: for "12px" stoi stops after 2 of 4 characters, so the word is
  // refused, though `v` already holds 12. Words with no number and values too big for an int throw
  // and are refused above.
  return used == word.size();
}

bool safePath(const std::string& p) {
  // Keeps paths relative and below the output folder. Two dots in a row are refused anywhere, even
  // inside a name such as "a..b".
  return !p.empty() && p[0] != '/' && p.find("..") == std::string::npos;
}

}  // namespace

bool parseAssetTable(const std::string& text, AssetTable& table, std::string& error) {
  // Entries from an earlier parse are dropped first. After a failure the table holds the entries
  // read before the bad line.
  table = AssetTable{};
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Images and plain files share one set of paths, so neither can repeat the other's. Rectangles
  // are keyed as image#name, so two images may each have a rectangle of the same name.
  std::set<std::string> seenPaths, seenRects;
  // Returns false so that a caller can report and leave in one statement. The line number is
  // captured by reference and is that of the line being read, counted from 1.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    // Accepts files with CRLF line ends, where getline leaves the CR on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string kind;
    // Blank lines and # comments are skipped after being counted, so reported numbers match the
    // file.
    if (!(in >> kind) || kind[0] == '#') continue;
    if (kind == "image") {
      ImageSpec spec;
      if (!(in >> spec.path) || !readInt(in, spec.width) || !readInt(in, spec.height))
        return fail("image needs a path, a width and a height");
      std::string flag;
      while (in >> flag) {
        if (flag == "transparent") {
          spec.transparent = true;
        } else if (flag == "palette") {
          spec.palette = true;
        } else {
          return fail("unknown image flag '" + flag + "'");
        }
      }
      if (!safePath(spec.path)) return fail("bad path '" + spec.path + "'");
      if (spec.width <= 0 || spec.height <= 0 || spec.width > 4096 || spec.height > 4096)
        return fail("image size out of range");
      if (!seenPaths.insert(spec.path).second) return fail("duplicate path " + spec.path);
      table.images.push_back(spec);
    } else if (kind == "rect") {
      RectSpec r;
      if (!(in >> r.image >> r.name) || !readInt(in, r.x) || !readInt(in, r.y) ||
          !readInt(in, r.w) || !readInt(in, r.h))
        return fail("rect needs an image, a name and x y w h");
      if (!table.findImage(r.image)) return fail("rect of an image not listed before: " + r.image);
      if (!seenRects.insert(r.image + "#" + r.name).second) return fail("duplicate rect " + r.name);
      table.rects.push_back(r);
    } else if (kind == "skeleton") {
      SkeletonSpec s;
      if (!(in >> s.base)) return fail("skeleton needs a path");
      // Every word after the base path is a clip name, and at least one is required.
      std::string clip;
      while (in >> clip) s.clips.push_back(clip);
      if (s.clips.empty()) return fail("skeleton without clips");
      if (!safePath(s.base)) return fail("bad path '" + s.base + "'");
      table.skeletons.push_back(s);
    } else if (kind == "file") {
      std::string path;
      if (!(in >> path) || !safePath(path)) return fail("file needs a relative path");
      if (!seenPaths.insert(path).second) return fail("duplicate path " + path);
      table.files.push_back(path);
    } else {
      return fail("unknown entry '" + kind + "'");
    }
  }
  return true;
}

bool loadAssetTable(const std::string& path, AssetTable& table, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!parseAssetTable(buffer.str(), table, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace art
