#pragma once
// Images embedded in particle files: base64 text of a gzip (or zlib) stream
// of PNG bytes. Decoding is bounded, since the text comes from files the game
// did not write.
#include <string>
#include <vector>

namespace eng {

struct EmbeddedImage {
  static constexpr size_t kMaxBytes = 16 * 1024 * 1024;
  static constexpr int kMaxSide = 4096;

  // PNG bytes, or false with *error set to the reason.
  static bool decode(const std::string& base64, std::vector<unsigned char>* png, std::string* error);
};

}  // namespace eng
