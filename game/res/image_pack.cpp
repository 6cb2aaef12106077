/*
 * Turns the bytes of an image index into entries, then uses an entry to cut one picture out of its
 * container. The parser fills each entry's name, type, size and a first container with its offset;
 * the extractor relies on those fields, checks the range, copies the bytes and writes the fixed
 * header over the start of the copy. No state is kept between calls, and bad input ends in a log
 * line rather than an exception thrown here.
 */
#include "res/image_pack.h"

#include <algorithm>
#include <array>

#include "eng/base/log.h"
#include "res/byte_cursor.h"

namespace {

constexpr std::array<unsigned char, 16> kPngHeader = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A,
                                                      0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52};
// SOI, a JFIF 1.2 APP0 segment, then the first bytes of a DQT marker.
constexpr std::array<unsigned char, 22> kJpegHeader = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46,
                                                       0x49, 0x46, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01,
                                                       0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB};
// Record length, key, type, the two string lengths, offset and size.
constexpr int kFixedBytes = 16;

}  // namespace

std::vector<std::shared_ptr<DataResZip>> parseImagePack(std::span<const unsigned char> bytes,
                                                        const std::string& file) {
  std::vector<std::shared_ptr<DataResZip>> entries;
  ByteCursor in(bytes);
  while (!in.atEnd()) {
    std::size_t at = in.position();
    int length = 0;
    std::uint8_t key = 0, type = 0;
    auto e = std::make_shared<DataResZip>();
    std::string container;
    std::int32_t offset = 0;
    bool ok = in.u16(length) && in.u8(key) && in.u8(type) && in.shiftedString(key, e->name) &&
              in.shiftedString(key, container) && in.i32(offset) && in.i32(e->size);
    // Stops instead of skipping the record: callers find an entry by its place in the list, so a
    // gap would shift the later ones.
    if (!ok) {
      eng::log("%s: image record %zu at byte %zu runs past the end of the file", file.c_str(), entries.size(), at);
      break;
    }
    // The stored strings may hold a zero byte, so their lengths come from the
    // bytes read, not from the unshifted texts.
    std::size_t read = in.position() - at;
    // The length counts its own two bytes, since the start was taken before it was read. With a
    // 5-byte name and a 7-byte container name it must be 16 + 5 + 7 = 28.
    if (std::size_t(length) != read) {
      eng::log("%s: image record %zu at byte %zu says %d bytes but holds %zu", file.c_str(), entries.size(), at,
               length, read);
      break;
    }
    e->imageType = type;
    // Container and offset are pushed as a pair, so offsets[0] belongs to parts[0].
    e->parts.push_back(std::move(container));
    e->offsets.push_back(offset);
    entries.push_back(std::move(e));
  }
  return entries;
}

std::size_t imageHeaderLength(int imageType) {
  if (imageType == 1) return kPngHeader.size();
  if (imageType == 2) return kJpegHeader.size();
  return 0;
}

// Overwrites bytes already in the picture and inserts none, so its size stays the same.
void restoreImageHeader(std::vector<unsigned char>& picture, int imageType) {
  if (imageType == 1 && picture.size() >= kPngHeader.size())
    std::copy(kPngHeader.begin(), kPngHeader.end(), picture.begin());
  else if (imageType == 2 && picture.size() >= kJpegHeader.size())
    std::copy(kJpegHeader.begin(), kJpegHeader.end(), picture.begin());
}

std::optional<std::vector<unsigned char>> extractImage(std::span<const unsigned char> container,
                                                       const DataResZip& entry) {
  std::int32_t offset = entry.offsets.empty() ? 0 : entry.offsets[0];
  const char* where = entry.parts.empty() ? "" : entry.parts[0].c_str();
  // The offset is compared first so that the unsigned subtraction cannot wrap. In a 100-byte
  // container, offset 90 with size 20 is refused because only 10 bytes remain.
  if (offset < 0 || entry.size <= 0 || std::size_t(offset) > container.size() ||
      std::size_t(entry.size) > container.size() - std::size_t(offset)) {
    eng::log("image %s: %d bytes at offset %d lie outside %s (%zu bytes)", entry.name.c_str(), entry.size, offset,
             where, container.size());
    return std::nullopt;
  }
  // Types without a fixed header have a header length of 0 and pass.
  if (std::size_t(entry.size) < imageHeaderLength(entry.imageType)) {
    eng::log("image %s: %d bytes, shorter than its header", entry.name.c_str(), entry.size);
    return std::nullopt;
  }
  auto first = container.begin() + offset;
  std::vector<unsigned char> picture(first, first + entry.size);
  restoreImageHeader(picture, entry.imageType);
  return picture;
}
