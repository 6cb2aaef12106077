/*
 * Runs tables of inputs through the string helpers replaceAll and split and compares each result
 * with the expected one. The rows pin down the edge cases, such as empty text, empty patterns and
 * trailing delimiters, and a failing row prints its input.
 */
#include <gtest/gtest.h>

#include "res/string_util.h"

namespace {

struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* expected;
};

TEST(StringUtilReplaceAll, Cases) {
  const ReplaceCase cases[] = {
      {"aBcb", "b", "x", "axcx"},           // matches either case
      {"aa", "a", "aa", "aaaa"},            // inserted text is not searched again
      {"Hello", "", "x", "Hello"},          // empty pattern: unchanged
      {"", "a", "b", ""},
      {"%d of %D", "%d", "7", "7 of 7"},
      {"ABAB", "ab", "", ""},               // replacement may be empty
      {"xAbCx", "abc", "Q", "xQx"},
      {"abc", "abcd", "x", "abc"},          // pattern longer than text
      {"1.2.3", ".", "..", "1..2..3"},
      {"Ää", "ä", "a", "Äa"},               // only ASCII letters fold
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringUtil::replaceAll(c.text, c.pattern, c.replacement), c.expected)
        << c.text << " / " << c.pattern << " / " << c.replacement;
}

struct SplitCase {
  const char* text;
  char delimiter;
  std::vector<std::string> expected;
};

// A delimiter closes the field before it, and an empty rest after the last one is dropped: "a,b,"
// gives two fields, while "a,b,," gives three, the third empty.
TEST(StringUtilSplit, Cases) {
  const SplitCase cases[] = {
      {"7", ',', {"7"}},
      {"", ',', {}},
      {",7", ',', {"", "7"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"a,b,", ',', {"a", "b"}},
      {",", ',', {""}},
      {"a,b,,", ',', {"a", "b", ""}},
      {"1;2;3", ';', {"1", "2", "3"}},
      {"1;2;3", ',', {"1;2;3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtil::split(c.text, c.delimiter), c.expected) << '"' << c.text << '"';
}

}  // namespace
