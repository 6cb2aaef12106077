#pragma once
// The two string operations the game shares: case-blind replacement and
// splitting at a delimiter.
#include <string>
#include <vector>

class StringUtil {
 public:
  // Replaces every occurrence of pattern, matched without regard to ASCII
  // letter case; inserted text is never searched again. An empty pattern
  // leaves the text as it is.
  static std::string replaceAll(std::string text, std::string pattern, std::string replacement);
  // Splits like reading lines with delimiter as the line end: empty pieces
  // count, a delimiter at the very end adds no empty last piece, an empty
  // text gives none.
  static std::vector<std::string> split(const std::string& text, char delimiter);
};
