// The text table files: 19 texts in each language, and a policy body whose
// two link-coloured ranges (code points 48-61 and 76-88, counted from 0) fall
// exactly on the two link phrases.
#include <gtest/gtest.h>

#include <sstream>

#include "asset_paths.h"

namespace {

std::vector<std::string> lines(const std::string& file) {
  std::istringstream in(art_test::readFile(art_test::sourceDir() + "/assets/text/" + file));
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// UTF-8 to code points; false on a malformed sequence.
bool decode(const std::string& s, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    char32_t cp = n == 0 ? c : c & (0x3f >> n);
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    out.push_back(cp);
    i += n + 1;
  }
  return true;
}

std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) { out += char(0xc0 | (c >> 6)); out += char(0x80 | (c & 0x3f)); }
    else if (c < 0x10000) { out += char(0xe0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3f)); out += char(0x80 | (c & 0x3f)); }
    else { out += char(0xf0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3f)); out += char(0x80 | ((c >> 6) & 0x3f)); out += char(0x80 | (c & 0x3f)); }
  }
  return out;
}

struct Language {
  const char* file;
  const char* first;   // the phrase at 48-61
  const char* second;  // the phrase at 76-88
};

const Language kLanguages[] = {
    {"default.txt", "Privacy Policy", "Terms of Play"},
    {"vn.txt", "Quyền riêng tư", "Quy định chơi"},
};

TEST(Texts, NineteenTextsInEachLanguageAllValidUtf8) {
  for (const Language& l : kLanguages) {
    const auto t = lines(l.file);
    ASSERT_EQ(t.size(), 19u) << l.file;
    for (size_t i = 0; i < t.size(); ++i) {
      std::u32string cps;
      EXPECT_TRUE(decode(t[i], cps)) << l.file << " text " << i;
      EXPECT_FALSE(t[i].empty()) << l.file << " text " << i;
      EXPECT_LT(t[i].size(), 9999u) << l.file << " text " << i;
    }
  }
  EXPECT_NE(lines("default.txt")[10], lines("vn.txt")[10]) << "the policy heading is translated";
}

TEST(Texts, LinkColouredRangesCoverTheLinkPhrasesExactly) {
  struct Range {
    size_t first, last;
  };
  const Range ranges[] = {{48, 61}, {76, 88}};
  for (const Language& l : kLanguages) {
    std::u32string body;
    ASSERT_TRUE(decode(lines(l.file).at(11), body)) << l.file;
    const char* phrases[] = {l.first, l.second};
    for (int k = 0; k < 2; ++k) {
      const Range r = ranges[k];
      ASSERT_GT(body.size(), r.last + 1) << l.file;
      EXPECT_EQ(encode(body.substr(r.first, r.last - r.first + 1)), phrases[k]) << l.file;
      // Whole words only: a blank before, and a blank or a stop after.
      EXPECT_EQ(body[r.first - 1], U' ') << l.file << " range " << k;
      EXPECT_TRUE(body[r.last + 1] == U' ' || body[r.last + 1] == U'.' || body[r.last + 1] == U',')
          << l.file << " range " << k;
    }
  }
}

}  // namespace
