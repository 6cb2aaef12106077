/*
 * Appends numbers and key-shifted strings to one growing buffer, high byte first, so the order of
 * calls is the order in the file.
 */
#include "byte_writer.h"

#include <stdexcept>

namespace pack {

void ByteWriter::u16(std::size_t v) {
  if (v > 0xFFFF) throw std::length_error("value " + std::to_string(v) + " does not fit in 16 bits");
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
  out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

void ByteWriter::i32(std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  out_.push_back(static_cast<std::uint8_t>(u >> 24));
  out_.push_back(static_cast<std::uint8_t>(u >> 16));
  out_.push_back(static_cast<std::uint8_t>(u >> 8));
  out_.push_back(static_cast<std::uint8_t>(u));
}

void ByteWriter::shifted(const std::string& s, std::uint8_t key) {
  // The subtraction wraps within a byte: 3 with key 5 is stored as 254, and 254 + 5 gives 3 again.
  for (unsigned char c : s) out_.push_back(static_cast<std::uint8_t>(c - key));
}

void ByteWriter::lengthAndShifted(const std::string& s, std::uint8_t key) {
  u16(s.size());
  shifted(s, key);
}

}  // namespace pack
