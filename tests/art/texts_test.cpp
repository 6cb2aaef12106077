// The text table files: every language has every text, valid UTF-8, with
// the same placeholders as English, and a policy body with its two link
// phrases between brackets; in English and Vietnamese the phrases sit at
// code points 48-61 and 76-88 of the shown body, where they always were.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "asset_paths.h"
#include "lang/languages.h"

namespace {

// The position of a string in the result is the number of the text, so a blank line stays in as an
// empty string and shifts nothing. The newline at the end of the file adds no extra entry.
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
    // n counts the continuation bytes the lead byte announces, and -1 marks a byte that cannot
    // start a sequence.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) return false;
    // The lead byte keeps 5, 4 or 3 payload bits for n = 1, 2 or 3. For ề, the bytes E1 BB 81 give
    // 1, then 0x7B, then 0x1EC1.
    char32_t cp = n == 0 ? c : c & (0x3f >> n);
    for (int k = 1; k <= n; ++k) {
      // A continuation byte must have 10 as its top two bits.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    out.push_back(cp);
    i += n + 1;
  }
  return true;
}

// Turns a slice of code points back into bytes, so that it can be compared with a phrase written
// as a UTF-8 literal.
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

constexpr std::size_t kTextCount = 31;
// Counted from zero: the body is the twelfth line of a file, right after the policy heading at 10.
constexpr std::size_t kPolicyBody = 11;

std::string fileOf(int language) { return std::string(lang::kLanguages[language].source) + ".txt"; }

// A multiset ignores order, which a translation may change, but counts repeats: "%d of %d" gives
// two entries, so a translation with a single %d does not match it.
std::multiset<std::string> placeholders(const std::string& text) {
  static const std::regex kPlaceholder(R"(\{[a-z]+\}|%[a-z])");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// The shown body (brackets taken out) and the link phrases' code point ranges.
struct Marked {
  // Both ends of a link are inclusive and index this string, not the bracketed source.
  std::u32string shown;
  std::vector<std::pair<size_t, size_t>> links;  // first, last
  bool balanced = true;
};

// Positions are taken from the length of the shown text so far, so brackets never count. For "a
// [bc] d" the phrase opens at 2 and closes when four characters are shown, which gives the link
// {2, 3}.
Marked marks(const std::u32string& body) {
  Marked m;
  size_t open = std::u32string::npos;
  for (char32_t c : body) {
    if (c == U'[') {
      if (open != std::u32string::npos) m.balanced = false;
      open = m.shown.size();
    } else if (c == U']') {
      // A closing bracket with no opening one, or with nothing between the two, records no link.
      // The check also keeps size() - 1 from wrapping below zero.
      if (open == std::u32string::npos || open == m.shown.size()) m.balanced = false;
      else m.links.push_back({open, m.shown.size() - 1});
      open = std::u32string::npos;
    } else {
      m.shown += c;
    }
  }
  if (open != std::u32string::npos) m.balanced = false;
  return m;
}

TEST(Texts, EveryLanguageHasEveryTextWithTheEnglishPlaceholders) {
  const auto english = lines(fileOf(lang::kEnglish));
  // The loops below index english by the numbers of the other files, so its size has to be settled
  // first.
  ASSERT_EQ(english.size(), kTextCount);
  for (int l = 0; l < lang::kCount; ++l) {
    const std::string file = fileOf(l);
    const auto t = lines(file);
    ASSERT_EQ(t.size(), kTextCount) << file;
    for (size_t i = 0; i < t.size(); ++i) {
      std::u32string cps;
      EXPECT_TRUE(decode(t[i], cps)) << file << " text " << i;
      EXPECT_FALSE(t[i].empty()) << file << " text " << i;
      // The limit is in bytes, not in code points.
      EXPECT_LT(t[i].size(), 9999u) << file << " text " << i;
      EXPECT_EQ(placeholders(t[i]), placeholders(english[i])) << file << " text " << i;
      // Brackets are link marks in the policy body alone; in another text they would be plain
      // characters.
      if (i != kPolicyBody) EXPECT_EQ(t[i].find_first_of("[]"), std::string::npos) << file << " text " << i;
    }
    if (l != lang::kEnglish) EXPECT_NE(t[10], english[10]) << file << ": the policy heading is translated";
  }
}

TEST(Texts, EveryPolicyBodyMarksItsTwoLinkPhrases) {
  for (int l = 0; l < lang::kCount; ++l) {
    const std::string file = fileOf(l);
    std::u32string body;
    ASSERT_TRUE(decode(lines(file).at(kPolicyBody), body)) << file;
    const Marked m = marks(body);
    EXPECT_TRUE(m.balanced) << file;
    ASSERT_EQ(m.links.size(), 2u) << file;
    for (const auto& [first, last] : m.links) EXPECT_LE(first, last) << file;
  }
}

// The shown English and Vietnamese bodies keep their phrases where they
// were, so those screens do not move; whole words only.
TEST(Texts, LinkColouredRangesCoverTheLinkPhrasesExactly) {
  struct Case {
    int language;
    const char* first;   // the phrase at 48-61
    const char* second;  // the phrase at 76-88
  } cases[] = {{0, "Privacy Policy", "Terms of Play"}, {1, "Quyền riêng tư", "Quy định chơi"}};
  // Inclusive code point ranges: 61 - 48 + 1 = 14 for "Privacy Policy" and 88 - 76 + 1 = 13 for
  // "Terms of Play". The Vietnamese phrases have the same lengths.
  const std::pair<size_t, size_t> ranges[] = {{48, 61}, {76, 88}};
  for (const Case& c : cases) {
    const std::string file = fileOf(c.language);
    std::u32string body;
    ASSERT_TRUE(decode(lines(file).at(kPolicyBody), body)) << file;
    const Marked m = marks(body);
    ASSERT_EQ(m.links.size(), 2u) << file;
    const char* phrases[] = {c.first, c.second};
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(m.links[k], ranges[k]) << file;
      const auto [first, last] = m.links[k];
      EXPECT_EQ(encode(m.shown.substr(first, last - first + 1)), phrases[k]) << file;
      EXPECT_EQ(m.shown[first - 1], U' ') << file << " range " << k;
      // If a phrase ended the body, last + 1 would be the string's size, where a const string
      // yields a null character, and the check would fail.
      EXPECT_TRUE(m.shown[last + 1] == U' ' || m.shown[last + 1] == U'.' || m.shown[last + 1] == U',')
          << file << " range " << k;
    }
  }
}

}  // namespace
