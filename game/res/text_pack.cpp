/*
 * Decodes the texts of a packed file one after another, all with the single key byte read ahead of
 * them.
 */
#include "res/text_pack.h"

#include "eng/base/log.h"
#include "res/byte_cursor.h"

std::vector<std::string> parseTextPack(std::span<const unsigned char> bytes, const std::string& file) {
  std::vector<std::string> texts;
  ByteCursor in(bytes);
  std::uint8_t key = 0;
  // Needs five bytes; a file of exactly five passes and gives an empty list without a log line.
  if (!in.skip(4) || !in.u8(key)) {
    eng::log("%s: %zu bytes, too short to hold its key", file.c_str(), bytes.size());
    return texts;
  }
  while (!in.atEnd()) {
    std::size_t at = in.position();
    std::string text;
    if (!in.shiftedString(key, text)) {
      eng::log("%s: text %zu at byte %zu runs past the end of the file", file.c_str(), texts.size(), at);
      break;
    }
    texts.push_back(std::move(text));
  }
  return texts;
}
