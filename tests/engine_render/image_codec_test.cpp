// The picture decoder and the PNG writer: both formats of the game decode
// to the right pixels, damaged or absurd input is refused with a reason.
#include "eng/render/image_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "support.h"

namespace {

// Feeds the decoder pictures made from one known pattern, plus inputs broken on purpose, and
// checks the surface or the refusal that comes back. The pattern is cells of 4 by 4 pixels
// alternating between an opaque and a half-transparent colour, so colour and alpha can be
// predicted from x and y. Surfaces are owned by the test body: it frees what it makes, what it
// converts and what the decoder returns. A refusal means a null surface together with a filled
// reason string.
eng::Color4B checker(int x, int y) {
  return (x / 4 + y / 4) % 2 ? eng::Color4B{200, 40, 30, 255} : eng::Color4B{20, 90, 220, 128};
}

// A PNG whose header asks for `w` x `h` pixels, checksums right, no data.
std::vector<unsigned char> pngHeaderOnly(uint32_t w, uint32_t h) {
  // The signature is followed by the big-endian length 13, which counts the header's data without
  // its four-letter type.
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  // Four bytes of type and 13 of data; the elements not listed start as zero and stay so unless
  // set below.
  unsigned char chunk[17] = {'I', 'H', 'D', 'R'};
  for (int i = 0; i < 4; ++i) {
    // PNG numbers are big-endian, so the highest byte goes first: 100000 becomes 00 01 86 A0.
    chunk[4 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
    chunk[8 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
  }
  chunk[12] = 8;  // bit depth
  chunk[13] = 6;  // RGBA
  out.insert(out.end(), chunk, chunk + 17);
  // A PNG checksum covers the chunk's type and data but not its length. It has to match, or the
  // input could be refused for damage instead of for its size.
  const uLong crc = crc32(0, chunk, 17);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(crc >> (24 - 8 * i)));
  return out;
}

TEST(ImageCodec, DecodesPngAndJpegToRgba) {
  SDL_Surface* picture = render_test::makePicture(24, 16, checker);
  for (bool jpeg : {false, true}) {
    SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
    std::vector<unsigned char> bytes = render_test::encode(picture, jpeg);
    std::string why;
    SDL_Surface* s = eng::decodeImage(bytes.data(), bytes.size(), why);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_EQ(s->w, 24);
    EXPECT_EQ(s->h, 16);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
    const auto* px = static_cast<const unsigned char*>(s->pixels);
    const int tolerance = jpeg ? 24 : 0;  // JPEG is lossy, and has no alpha
    const eng::Color4B want = checker(1, 1);
    // Offset 4 * 17 is pixel 17 of the first row. Its cell sum is 17 / 4 + 0 = 4, even like that
    // of (1, 1), so both have the same colour.
    EXPECT_NEAR(px[4 * 17 + 0], want.r, tolerance);
    EXPECT_NEAR(px[4 * 17 + 1], want.g, tolerance);
    EXPECT_NEAR(px[4 * 17 + 2], want.b, tolerance);
    EXPECT_EQ(px[4 * 17 + 3], jpeg ? 255 : want.a);
    SDL_FreeSurface(s);
  }
  SDL_FreeSurface(picture);
}

TEST(ImageCodec, DamagedInputIsRefusedWithAReason) {
  SDL_Surface* picture = render_test::makePicture(64, 64, checker);
  std::vector<unsigned char> png = render_test::encode(picture, false);
  std::vector<unsigned char> jpeg = render_test::encode(picture, true);
  SDL_FreeSurface(picture);
  auto prefix = [](const std::vector<unsigned char>& v, size_t n) { return std::vector<unsigned char>(v.begin(), v.begin() + n); };
  std::vector<unsigned char> flipped = png;
  flipped[flipped.size() / 2] ^= 0xFF;
  // The header-only sizes differ in kind. At four bytes a pixel, 100000 x 100000 needs 40 billion
  // bytes, more than 32 bits can count, while 16000 x 16000 needs 1,024,000,000, which still fits
  // a signed int.
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"PNG signature only", prefix(png, 8)},
      {"PNG cut in half", prefix(png, png.size() / 2)},
      {"PNG with a damaged byte", flipped},
      {"JPEG markers only", {0xFF, 0xD8, 0xFF, 0xD9}},
      {"PNG asking for 100000 x 100000 pixels", pngHeaderOnly(100000, 100000)},
      {"PNG asking for 16000 x 16000 pixels", pngHeaderOnly(16000, 16000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    // For the empty case data() may be null, with a size of 0.
    SDL_Surface* s = eng::decodeImage(c.bytes.data(), c.bytes.size(), why);
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(why.empty());
    if (s) SDL_FreeSurface(s);
  }
  // A JPEG cut short still shows its first rows (the rest grey), as the
  // decoder allows.
  std::vector<unsigned char> cut = prefix(jpeg, jpeg.size() / 2);
  std::string why;
  SDL_Surface* s = eng::decodeImage(cut.data(), cut.size(), why);
  ASSERT_NE(s, nullptr) << why;
  EXPECT_EQ(s->w, 64);
  EXPECT_EQ(s->h, 64);
  SDL_FreeSurface(s);
}

TEST(ImageCodec, SavedPngReadsBackTheSamePixels) {
  SDL_Surface* picture = render_test::makePicture(10, 7, checker);
  // The process id keeps test runs going on at the same time out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pw_codec_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (bool alpha : {true, false}) {
    SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
    // With alpha, source is the shared picture itself; without, it is a new three-byte surface,
    // which is why the loop frees it in that case alone.
    SDL_Surface* source = alpha ? picture : SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0);
    const std::string file = (dir / "out.png").string();
    std::string why;
    ASSERT_TRUE(eng::savePng(source, file, why)) << why;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator stop this line from being read as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_Surface* back = eng::decodeImage(bytes.data(), bytes.size(), why);
    ASSERT_NE(back, nullptr) << why;
    const auto* px = static_cast<const unsigned char*>(back->pixels);
    const eng::Color4B want = checker(0, 0);
    EXPECT_EQ(px[0], want.r);
    // The file without alpha has no transparency to give back, so it decodes as opaque 255 where
    // the pattern had 128.
    EXPECT_EQ(px[3], alpha ? want.a : 255);
    SDL_FreeSurface(back);
    if (!alpha) SDL_FreeSurface(source);
  }
  SDL_FreeSurface(picture);
  std::filesystem::remove_all(dir);
}

}  // namespace
