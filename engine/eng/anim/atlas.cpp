/*
 * Turns atlas text into checked pages and regions. Atlas::load() limits the file size and reads
 * the text, Atlas::parse() runs an AtlasParser over it, and the caller gets either a complete
 * Atlas or null. The parser is a line-driven state machine: a line without a colon opens a page
 * or, inside a page, a region; a line with one sets a field of whichever is open; a blank line
 * closes both. A region is collected in region_ and reaches the atlas only after finishRegion()
 * has validated it.
 */
#include "eng/anim/atlas.h"

#include <charconv>
#include <set>
#include <utility>

#include "eng/base/log.h"
#include "eng/platform/files.h"

namespace eng {
namespace {

constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxPages = 16;
constexpr size_t kMaxRegions = 4096;
constexpr long long kMaxFileBytes = 4 * 1024 * 1024;

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Always returns at least one element: "1, 2" gives "1" and "2", an empty string gives one empty
// value, and a trailing comma adds an empty value, which the count checks then see.
std::vector<std::string> splitValues(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = s.find(',', start);
    out.push_back(trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

// One pass over the lines; the first fault stops it and becomes the message.
class AtlasParser {
 public:
  AtlasParser(Atlas& atlas, const std::string& fileName) : atlas_(atlas), file_(fileName) {}

  bool run(const std::string& text) {
    size_t pos = 0;
    // The <= lets text that ends in a newline yield one last empty line, which closes the open
    // region and page like any blank line.
    while (pos <= text.size() && ok_) {
      size_t nl = text.find('\n', pos);
      std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      ++lineNo_;
      // Accepts Windows line endings; the carriage return doesn't count towards the length limit.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > kMaxLine) return fail("line longer than 4096 bytes");
      handleLine(trim(line));
      if (nl == std::string::npos) break;
      pos = nl + 1;
    }
    if (!ok_) return false;
    // Text without a final newline or blank line leaves the last region and page open, so they are
    // validated here.
    if (!finishRegion() || !finishPage()) return false;
    if (atlas_.pages_.empty()) return fail("no page in the file");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& message) {
    // Only the first fault is recorded; later calls leave its message in place. The line number is
    // where the fault was noticed, which for an incomplete region is the line that ended it.
    // Returning false lets callers write "return fail(...)".
    if (ok_) {
      error_ = file_ + ": line " + std::to_string(lineNo_);
      if (inRegion_) error_ += ": region '" + region_.name + "'";
      else if (inPage_) error_ += ": page '" + atlas_.pages_.back().name + "'";
      error_ += ": " + message;
    }
    ok_ = false;
    return false;
  }

  void handleLine(const std::string& line) {
    if (line.empty()) {
      // The region must close before the page, because its bounds are checked against the page at
      // the back of pages_.
      if (finishRegion()) finishPage();
      return;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) {
      // The first name after a blank line or at the start is a page; further names within that
      // page are regions. Each new name first closes the region before it.
      if (!inPage_) startPage(line);
      else if (finishRegion()) startRegion(line);
      return;
    }
    std::string key = trim(line.substr(0, colon));
    std::vector<std::string> values = splitValues(line.substr(colon + 1));
    if (!inPage_) {
      // Newer files may open with header lines; anything later is out of place.
      if (!atlas_.pages_.empty()) fail("'" + key + "' outside any page");
      return;
    }
    if (inRegion_) regionField(key, values);
    else pageField(key, values);
  }

  // Demands exactly count whole integers. On failure out may be partly written, so callers copy
  // from it only when this returns true.
  bool ints(const std::string& key, const std::vector<std::string>& values, size_t count, int* out) {
    if (values.size() != count)
      return fail("'" + key + "' needs " + std::to_string(count) + " values, got " + std::to_string(values.size()));
    for (size_t i = 0; i < count; ++i) {
      const std::string& v = values[i];
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out[i]);
      // from_chars stops at the first character it can't use, so the end check is what rejects
      // "12px" or "1.5". Values outside the range of int are reported through ec.
      if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        return fail("'" + key + "' value '" + v + "' is not an integer");
    }
    return true;
  }

  void startPage(const std::string& name) {
    if (atlas_.pages_.size() >= kMaxPages) { fail("more than 16 pages"); return; }
    // name is never empty here, as handleLine() returns early on blank lines, so front() is valid.
    // The test for ".." is a plain substring match and also refuses a name such as "a..b.png".
    if (name.front() == '/' || name.find("..") != std::string::npos) {
      fail("page file name '" + name + "' must be relative and stay in the atlas folder");
      return;
    }
    AtlasPage page;
    page.name = name;
    atlas_.pages_.push_back(page);
    inPage_ = true;
    pageChecked_ = false;
  }

  // Runs when the first region starts, or when the page closes if it has none. After the first
  // region opens, field lines go to regions, so the size checked here no longer changes and later
  // calls can return at once.
  bool checkPage() {
    if (pageChecked_) return true;
    const AtlasPage& p = atlas_.pages_.back();
    if (p.width <= 0 || p.height <= 0) return fail("no usable page size");
    pageChecked_ = true;
    return true;
  }

  bool finishPage() {
    if (!inPage_) return true;
    if (!checkPage()) return false;
    inPage_ = false;
    return true;
  }

  void pageField(const std::string& key, const std::vector<std::string>& values) {
    AtlasPage& p = atlas_.pages_.back();
    if (key == "size") {
      int v[2];
      if (ints(key, values, 2, v)) { p.width = v[0]; p.height = v[1]; }
    } else if (key == "filter") {
      if (values.size() != 2) { fail("'filter' needs 2 values"); return; }
      // The two values are the two filter directions; one linear or mipmap value is enough to set
      // the page's single flag.
      for (const std::string& f : values) {
        if (f == "Linear" || f.rfind("MipMap", 0) == 0) {
          static const std::set<std::string> kMip = {"MipMap", "MipMapNearestNearest", "MipMapLinearNearest",
                                                     "MipMapNearestLinear", "MipMapLinearLinear"};
          if (f != "Linear" && !kMip.count(f)) { fail("unknown filter '" + f + "'"); return; }
          p.linear = true;
        } else if (f != "Nearest") {
          fail("unknown filter '" + f + "'");
          return;
        }
      }
    } else if (key == "repeat") {
      const std::string v = values.size() == 1 ? values[0] : "";
      if (v == "none") { p.repeatX = p.repeatY = false; }
      else if (v == "x") { p.repeatX = true; }
      else if (v == "y") { p.repeatY = true; }
      else if (v == "xy") { p.repeatX = p.repeatY = true; }
      else fail("unknown repeat '" + v + "'");
    } else if (key == "pma") {
      const std::string v = values.size() == 1 ? values[0] : "";
      if (v == "true") p.pma = true;
      else if (v == "false") p.pma = false;
      else fail("unknown pma '" + v + "'");
    }
    // format and unknown keys carry nothing we use
  }

  void startRegion(const std::string& name) {
    if (!checkPage()) return;
    if (atlas_.regions_.size() >= kMaxRegions) { fail("more than 4096 regions"); return; }
    // Starts from a fresh region so that no field or flag carries over from the one before.
    region_ = AtlasRegion();
    region_.name = name;
    region_.page = static_cast<int>(atlas_.pages_.size()) - 1;
    hasXY_ = hasSize_ = hasOrig_ = false;
    inRegion_ = true;
  }

  void regionField(const std::string& key, const std::vector<std::string>& values) {
    AtlasRegion& r = region_;
    int v[4];
    if (key == "rotate") {
      const std::string s = values.size() == 1 ? values[0] : "";
      if (s == "true" || s == "90") r.rotate = true;
      else if (s == "false" || s == "0") r.rotate = false;
      else fail("unsupported rotate '" + s + "' (true, false, 0 or 90)");
    } else if (key == "xy") {
      if (ints(key, values, 2, v)) { r.x = v[0]; r.y = v[1]; hasXY_ = true; }
    } else if (key == "size") {
      if (ints(key, values, 2, v)) { r.width = v[0]; r.height = v[1]; hasSize_ = true; }
    } else if (key == "bounds") {
      // "bounds" is the combined form of "xy" and "size", and "offsets" below joins "offset" and
      // "orig". Either form satisfies the checks in finishRegion().
      if (ints(key, values, 4, v)) {
        r.x = v[0]; r.y = v[1]; r.width = v[2]; r.height = v[3];
        hasXY_ = hasSize_ = true;
      }
    } else if (key == "orig") {
      if (ints(key, values, 2, v)) { r.originalWidth = v[0]; r.originalHeight = v[1]; hasOrig_ = true; }
    } else if (key == "offset") {
      if (ints(key, values, 2, v)) { r.offsetX = v[0]; r.offsetY = v[1]; }
    } else if (key == "offsets") {
      if (ints(key, values, 4, v)) {
        r.offsetX = v[0]; r.offsetY = v[1]; r.originalWidth = v[2]; r.originalHeight = v[3];
        hasOrig_ = true;
      }
    } else if (key == "index") {
      if (ints(key, values, 1, v)) r.index = v[0];
    } else if (key == "split" || key == "pad") {
      // Checked for four integers, then dropped: a malformed line still fails the file.
      ints(key, values, 4, v);
    }
    // newer files allow custom keys: ignored
  }

  bool finishRegion() {
    // With no region open this reports the parser's current state, so callers can chain on it
    // without asking first.
    if (!inRegion_ || !ok_) return ok_;
    AtlasRegion& r = region_;
    const AtlasPage& p = atlas_.pages_.back();
    if (!hasXY_ || !hasSize_) return fail("no position and size ('xy' + 'size' or 'bounds')");
    // A region without an original size counts as untrimmed.
    if (!hasOrig_) { r.originalWidth = r.width; r.originalHeight = r.height; }
    if (r.x < 0 || r.y < 0 || r.offsetX < 0 || r.offsetY < 0) return fail("negative position or offset");
    if (r.width <= 0 || r.height <= 0 || r.originalWidth <= 0 || r.originalHeight <= 0)
      return fail("size must be positive");
    // 64-bit sums: the values are only bounded by int.
    long long fw = r.rotate ? r.height : r.width;
    // fw and fh are the size as stored on the page, with the sides swapped for a rotated region. A
    // 30x40 region rotated at x 10, y 20 covers 40x30; on a 100x200 page that gives u 0.1, v 0.1,
    // u2 0.5, v2 0.25.
    long long fh = r.rotate ? r.width : r.height;
    if (r.x + fw > p.width || r.y + fh > p.height) return fail("extends past the page");
    if (static_cast<long long>(r.offsetX) + r.width > r.originalWidth ||
        static_cast<long long>(r.offsetY) + r.height > r.originalHeight)
      return fail("trimmed image does not fit its original size");
    // The set spans all pages. The same name may appear again with another index, and regions
    // without an index share -1.
    if (!seen_.insert({r.name, r.index}).second) return fail("duplicate region name and index");
    // The divisions can't be by zero, since checkPage() passed before this region was opened.
    r.u = static_cast<float>(r.x) / p.width;
    r.v = static_cast<float>(r.y) / p.height;
    r.u2 = static_cast<float>(r.x + fw) / p.width;
    r.v2 = static_cast<float>(r.y + fh) / p.height;
    atlas_.regions_.push_back(r);
    inRegion_ = false;
    return true;
  }

  Atlas& atlas_;
  std::string file_;
  std::string error_;
  bool ok_ = true;
  int lineNo_ = 0;
  bool inPage_ = false, pageChecked_ = false, inRegion_ = false;
  bool hasXY_ = false, hasSize_ = false, hasOrig_ = false;
  AtlasRegion region_;
  std::set<std::pair<std::string, int>> seen_;
};

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& fileName, std::string* error) {
  auto atlas = std::unique_ptr<Atlas>(new Atlas());
  AtlasParser parser(*atlas, fileName);
  if (!parser.run(text)) {
    if (error) *error = parser.error();
    return nullptr;
  }
  // The slash is kept so a page name can be appended directly: "ui/hero.atlas" gives "ui/".
  size_t slash = fileName.rfind('/');
  atlas->folder_ = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
  return atlas;
}

std::unique_ptr<Atlas> Atlas::load(const std::string& path) {
  Files& files = Files::instance();
  long long size = files.size(path);
  if (size < 0) {
    log("Atlas %s: file not found", path.c_str());
    return nullptr;
  }
  // Tested before readText(), so an oversized file is never read into memory.
  if (size > kMaxFileBytes) {
    log("Atlas %s: file larger than %lld bytes", path.c_str(), kMaxFileBytes);
    return nullptr;
  }
  std::string error;
  std::unique_ptr<Atlas> atlas = parse(files.readText(path), path, &error);
  // The parser's message already starts with the file name.
  if (!atlas) log("Atlas %s", error.c_str());
  return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
  // Where several regions share a name and differ by index, the one listed first in the file wins,
  // whatever its index.
  for (const AtlasRegion& r : regions_)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace eng
