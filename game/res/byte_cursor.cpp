/*
 * Each read checks the remaining length before it touches data or moves the position, so a false
 * return also leaves the caller's output variable as it was.
 */
#include "res/byte_cursor.h"

#include <vector>

#include "res/util.h"

bool ByteCursor::u8(std::uint8_t& v) {
  if (remaining() < 1) return false;
  v = data_[pos_++];
  return true;
}

bool ByteCursor::u16(int& v) {
  if (remaining() < 2) return false;
  v = Util::byteToShort(data_.data() + pos_);
  pos_ += 2;
  return true;
}

bool ByteCursor::i32(std::int32_t& v) {
  if (remaining() < 4) return false;
  v = Util::byteToInt(data_.data() + pos_);
  pos_ += 4;
  return true;
}

bool ByteCursor::shiftedString(std::uint8_t key, std::string& s) {
  int n = 0;
  std::size_t start = pos_;
  if (!u16(n)) return false;
  if (remaining() < std::size_t(n)) {
    // The length was already consumed, so step back over it: a length of 10 with 4 bytes left
    // rewinds 2 bytes.
    pos_ = start;
    return false;
  }
  s = unshiftString(data_.data() + pos_, std::size_t(n), key);
  pos_ += std::size_t(n);
  return true;
}

bool ByteCursor::skip(std::size_t n) {
  if (remaining() < n) return false;
  pos_ += n;
  return true;
}

std::string unshiftString(const unsigned char* p, std::size_t n, std::uint8_t key) {
  // The extra zero byte ends the text when none of the n bytes becomes zero.
  std::vector<unsigned char> buf(n + 1, 0);
  for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(p[i] + key);
  return std::string(reinterpret_cast<const char*>(buf.data()));
}
