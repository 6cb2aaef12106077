#pragma once
// Reads the fields of a packed file front to back. Every read checks that
// the bytes are there; a failed read leaves the cursor where it was, so the
// caller can report the position of the record that broke off.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const unsigned char> data) : data_(data) {}

  bool u8(std::uint8_t& v);
  bool u16(int& v);  // big-endian unsigned
  bool i32(std::int32_t& v);  // big-endian signed
  // A 16-bit length, then that many bytes stored lowered by key.
  bool shiftedString(std::uint8_t key, std::string& s);
  bool skip(std::size_t n);

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ >= data_.size(); }

 private:
  std::span<const unsigned char> data_;
  std::size_t pos_ = 0;
};

// Adds key to each of the n stored bytes (mod 256); the text ends at the
// first zero byte.
std::string unshiftString(const unsigned char* p, std::size_t n, std::uint8_t key);
