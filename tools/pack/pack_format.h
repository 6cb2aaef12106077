#pragma once
// The layouts of the three packed index files the game reads at start-up:
// the text file, the image pack index and the sound pack index. All numbers
// are big-endian; every string is stored lowered by a key byte that the
// reader adds back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"

namespace pack {

// Text file: 4 bytes the reader skips, the key byte, then per text a 16-bit
// length and the shifted bytes.
inline constexpr std::array<std::uint8_t, 4> kTextMagic = {'P', 'W', 'T', '1'};
inline constexpr std::size_t kMaxTextBytes = 9999;
// Throws std::length_error for a text longer than kMaxTextBytes.
Bytes writeTextFile(const std::vector<std::string>& texts, std::uint8_t key);

// One image index: where its picture lives. size 0 means a plain file.
struct ImageRecord {
  std::uint8_t key = 0;
  std::uint8_t type = 0;  // 1 PNG, 2 JPEG, other: bytes used as stored
  std::string name;
  std::string container;
  std::int32_t offset = 0;
  std::int32_t size = 0;
};
// Record i of the result describes image index i.
Bytes writeImageIndex(const std::vector<ImageRecord>& records);

struct SoundSlice {
  std::int32_t offset = 0;
  std::string container;
};
// kind 0: no slices (an empty file); 1: one slice of size bytes inside a
// shared container; k >= 2: k slices, each running to the end of its
// container, concatenated in order.
struct SoundRecord {
  std::uint8_t kind = 0;
  std::uint8_t key = 0;
  std::int32_t size = 0;
  std::string name;
  std::vector<SoundSlice> slices;
};
// Throws std::invalid_argument when a record's kind and slice count disagree.
Bytes writeSoundIndex(const std::vector<SoundRecord>& records);

}  // namespace pack
