/*
 * Recognises PNG and JPEG pictures by their first bytes, and prepares those bytes for being
 * restored from a fixed header. A JPEG has to pass through normalizeJpeg before maskHeader, since
 * masking destroys the markers it walks.
 */
#include "picture_header.h"

#include <algorithm>

namespace pack {

std::uint8_t pictureType(const Bytes& p) {
  if (p.size() >= kPngHeader.size() && std::equal(kPngHeader.begin(), kPngHeader.end(), p.begin()))
    return kTypePng;
  if (p.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return kTypeJpeg;
  return 0;
}

// Walks the segments from just after SOI and builds the result separately, so a failure leaves the
// picture untouched.
bool normalizeJpeg(Bytes& jpeg, std::string& error) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
    error = "not a JPEG";
    return false;
  }
  std::size_t pos = 2;
  for (;;) {
    if (pos + 1 >= jpeg.size() || jpeg[pos] != 0xFF) {
      error = "broken segment at byte " + std::to_string(pos);
      return false;
    }
    std::uint8_t marker = jpeg[pos + 1];
    bool skippable = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
    if (!skippable) break;
    if (pos + 3 >= jpeg.size()) {
      error = "truncated segment at byte " + std::to_string(pos);
      return false;
    }
    // The big-endian length counts its own two bytes but not the marker: a 16-byte APP0 at 2 puts
    // the next marker at 2 + 2 + 16 = 20.
    std::size_t length = (std::size_t(jpeg[pos + 2]) << 8) | jpeg[pos + 3];
    if (length < 2 || pos + 2 + length > jpeg.size()) {
      error = "segment at byte " + std::to_string(pos) + " runs past the end";
      return false;
    }
    pos += 2 + length;
  }
  if (jpeg[pos + 1] != 0xDB) {
    error = "the first segment after the application segments is not a quantisation table";
    return false;
  }
  // kJpegHeader ends with the DQT marker itself, which stays in place.
  Bytes out(kJpegHeader.begin(), kJpegHeader.end() - 2);
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
  jpeg = std::move(out);
  return true;
}

std::size_t headerLength(std::uint8_t type) {
  if (type == kTypePng) return kPngHeader.size();
  if (type == kTypeJpeg) return kJpegHeader.size();
  return 0;
}

void maskHeader(Bytes& picture, std::uint8_t type, std::mt19937& rng) {
  // A picture shorter than its header is masked only as far as it goes; type 0 draws nothing from
  // rng, so later masks don't shift.
  std::size_t n = std::min(headerLength(type), picture.size());
  for (std::size_t i = 0; i < n; ++i) {
    // XOR with a non-zero byte always changes the byte.
    auto x = static_cast<std::uint8_t>(rng() % 255 + 1);
    picture[i] ^= x;
  }
}

}  // namespace pack
