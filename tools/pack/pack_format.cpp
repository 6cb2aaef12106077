/*
 * Turns texts, image records and sound records into the bytes of their files, each through a
 * ByteWriter of its own. Strings are shifted by the key of the text file or of their record, and
 * that key is written before them so that a reader can undo the shift.
 */
#include "pack_format.h"

#include <stdexcept>

namespace pack {

Bytes writeTextFile(const std::vector<std::string>& texts, std::uint8_t key) {
  ByteWriter w;
  for (auto b : kTextMagic) w.u8(b);
  w.u8(key);
  for (const auto& t : texts) {
    if (t.size() > kMaxTextBytes)
      throw std::length_error("a text of " + std::to_string(t.size()) + " bytes is longer than " +
                              std::to_string(kMaxTextBytes));
    w.lengthAndShifted(t, key);
  }
  return w.take();
}

Bytes writeImageIndex(const std::vector<ImageRecord>& records) {
  ByteWriter w;
  for (const auto& r : records) {
    // 16 bytes of fixed fields around the two strings.
    w.u16(16 + r.name.size() + r.container.size());
    // The length above counts its own two bytes: 2 + key 1 + type 1 + two string lengths 4 +
    // offset 4 + size 4 = 16.
    w.u8(r.key);
    w.u8(r.type);
    w.lengthAndShifted(r.name, r.key);
    w.lengthAndShifted(r.container, r.key);
    w.i32(r.offset);
    w.i32(r.size);
  }
  return w.take();
}

Bytes writeSoundIndex(const std::vector<SoundRecord>& records) {
  ByteWriter w;
  for (const auto& r : records) {
    std::size_t expected = r.kind == 0 ? 0 : r.kind == 1 ? 1 : r.kind;
    if (r.slices.size() != expected)
      throw std::invalid_argument("sound " + r.name + ": kind " + std::to_string(r.kind) + " with " +
                                  std::to_string(r.slices.size()) + " slices");
    // kind, key, size, record length, name length: 10 bytes; 6 per slice.
    std::size_t length = 10 + r.name.size();
    // A name of 5 bytes and one slice with a 3-byte container name give 10 + 5 + 6 + 3 = 24.
    for (const auto& s : r.slices) length += 6 + s.container.size();
    w.u8(r.kind);
    w.u8(r.key);
    w.i32(r.size);
    w.u16(length);
    w.lengthAndShifted(r.name, r.key);
    for (const auto& s : r.slices) {
      w.i32(s.offset);
      w.lengthAndShifted(s.container, r.key);
    }
  }
  return w.take();
}

}  // namespace pack
