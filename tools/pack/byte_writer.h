#pragma once
// Big-endian byte writer for the packed data files. Every length field of
// those files is 16 bits wide, so a string that does not fit is refused
// rather than silently cut.
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
 public:
  void u8(std::uint8_t v) { out_.push_back(v); }
  // Throws std::length_error when v does not fit in 16 bits.
  void u16(std::size_t v);
  void i32(std::int32_t v);
  void raw(const Bytes& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // Writes the bytes of s, each lowered by key, so that a reader adding the
  // key back gets s again.
  void shifted(const std::string& s, std::uint8_t key);
  // A 16-bit length followed by the shifted string.
  void lengthAndShifted(const std::string& s, std::uint8_t key);

  std::size_t size() const { return out_.size(); }
  const Bytes& bytes() const { return out_; }
  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
};

}  // namespace pack
