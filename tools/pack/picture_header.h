#pragma once
// Pictures inside containers carry scrambled first bytes; the game puts a
// fixed PNG or JPEG header back before decoding. These helpers make sure the
// fixed header is the right one for the picture and do the scrambling.
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "byte_writer.h"

namespace pack {

inline constexpr std::uint8_t kTypePng = 1;
inline constexpr std::uint8_t kTypeJpeg = 2;

// The signature and IHDR chunk header every PNG starts with.
inline constexpr std::array<std::uint8_t, 16> kPngHeader = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52};
// SOI, a 16-byte JFIF 1.2 APP0 segment without thumbnail, then the DQT marker.
inline constexpr std::array<std::uint8_t, 22> kJpegHeader = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00,
    0x01, 0x02, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB};

// 1 for a PNG, 2 for a JPEG, 0 for anything else.
std::uint8_t pictureType(const Bytes& picture);

// Rewrites a JPEG so that it begins with kJpegHeader: every application and
// comment segment before the first quantisation table is replaced by the one
// fixed JFIF segment. Returns false with a reason when the JPEG cannot be
// brought into that shape (no quantisation table right after them).
bool normalizeJpeg(Bytes& jpeg, std::string& error);

// Number of leading bytes the game restores for the type (16, 22 or 0).
std::size_t headerLength(std::uint8_t type);

// Overwrites the first headerLength(type) bytes, each with a byte different
// from the one it replaces, so the picture only decodes once restored.
void maskHeader(Bytes& picture, std::uint8_t type, std::mt19937& rng);

}  // namespace pack
