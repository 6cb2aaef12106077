// Embedded particle images: base64 of gzip or zlib data holding a PNG, with
// every failure refused and bounded.
#include "eng/particle/embedded_image.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "anim_support.h"
#include "eng/particle/plist.h"

namespace {

// EVP_EncodeBlock writes four characters for each group of up to three bytes, then a terminating
// NUL. Four bytes need 4 * ((4 + 2) / 3) + 1 = 9 places; the call returns 8, and the resize below
// drops the NUL so that it never becomes part of the text.
std::string base64(const std::vector<unsigned char>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// zlib (or, with gzip set, gzip) compression of `data`.
std::vector<unsigned char> pack(const std::vector<unsigned char>& data, bool gzip) {
  // A window size of 15 selects the zlib wrapper, and adding 16 makes deflate write a gzip header
  // and trailer instead.
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound must follow deflateInit2, because the wrapper's size counts towards the bound.
  // With that much room the single Z_FINISH call below can write the whole stream.
  std::vector<unsigned char> out(deflateBound(&zs, data.size()) + 64);
  zs.next_in = const_cast<unsigned char*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::vector<unsigned char> fixturePng() {
  std::string s = anim_test::readFixture("spark.png");
  return {s.begin(), s.end()};
}

TEST(EmbeddedImage, DecodesTheFixtureFile) {
  eng::Plist plist;
  std::string error;
  ASSERT_TRUE(plist.parse(anim_test::readFixture("embedded.plist"), "embedded.plist", &error)) << error;
  std::vector<unsigned char> png;
  ASSERT_TRUE(eng::EmbeddedImage::decode(plist.find("textureImageData")->text, &png, &error)) << error;
  EXPECT_EQ(png, fixturePng()) << "whitespace and line breaks in the text are skipped";
}

TEST(EmbeddedImage, AcceptsZlibToo) {
  std::vector<unsigned char> png;
  std::string error;
  ASSERT_TRUE(eng::EmbeddedImage::decode(base64(pack(fixturePng(), false)), &png, &error)) << error;
  EXPECT_EQ(png, fixturePng());
}

// `text` owns its string because most cases build it at run time; the other two members point at
// literals.
struct BadImage {
  const char* what;
  std::string text;
  const char* message;
};

void PrintTo(const BadImage& c, std::ostream* os) { *os << c.what; }

class EmbeddedImageMalformed : public ::testing::TestWithParam<BadImage> {};

TEST_P(EmbeddedImageMalformed, IsRefused) {
  std::vector<unsigned char> png;
  std::string error;
  EXPECT_FALSE(eng::EmbeddedImage::decode(GetParam().text, &png, &error));
  // The message has to match as well, so a case refused at the wrong stage fails the test.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

std::vector<BadImage> badImages() {
  std::vector<unsigned char> packed = pack(fixturePng(), true);
  // The first half keeps the gzip header, so the data is still recognised as gzip and the failure
  // comes from the stream ending early.
  std::vector<unsigned char> truncated(packed.begin(), packed.begin() + packed.size() / 2);
  std::vector<unsigned char> corrupt = packed;
  // Damage starts after the 10-byte gzip header and stops before the 8-byte trailer, leaving the
  // format recognisable and the length unchanged. The unsigned subtraction needs at least 8 bytes,
  // which a gzip stream always has.
  for (size_t i = 12; i < corrupt.size() - 8; ++i) corrupt[i] ^= 0x5A;
  std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
                                     0, 0, 0, 0, 0, 0};
  std::vector<unsigned char> huge = fixturePng();
  // In a PNG the width is a big-endian number at bytes 16 to 19, after the signature and the first
  // chunk's length and type: 0x2000 is 8192. The chunk's checksum is left as it was, so the
  // expected message requires the width to be judged before a checksum error is reported.
  huge[16] = 0; huge[17] = 0; huge[18] = 0x20; huge[19] = 0x00;  // width 8192
  return {
      {"not base64", "!!!not base64***", "not valid base64"},
      {"empty", "", "not valid base64"},
      {"plain png", base64(fixturePng()), "not gzip or zlib"},
      {"truncated", base64(truncated), "truncated"},
      {"corrupt", base64(corrupt), "decompression failed"},
      {"not png", base64(pack(jpeg, true)), "not a PNG"},
      {"too wide", base64(pack(huge, true)), "at most 4096"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedImageMalformed, ::testing::ValuesIn(badImages()),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           // GoogleTest accepts only letters, digits and underscores here, so "not
                           // base64" becomes "not_base64".
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(EmbeddedImage, DecompressionBombStopsAtTheCap) {
  // Zeros compress about a thousandfold: a small text that would grow past 16 MiB.
  std::string text = base64(pack(std::vector<unsigned char>(17 * 1024 * 1024, 0), true));
  // This shows that a limit on the text's length alone would not catch the case: 17 MiB of zeros
  // packs to roughly 17 KB, or about 23 KB as base64.
  ASSERT_LT(text.size(), 100u * 1024);
  std::vector<unsigned char> png;
  std::string error;
  EXPECT_FALSE(eng::EmbeddedImage::decode(text, &png, &error));
  EXPECT_NE(error.find("larger than 16 MiB"), std::string::npos) << error;
  // Even after a refusal the output must not have grown past the cap, so the limit has to act
  // while decompressing.
  EXPECT_LE(png.size(), eng::EmbeddedImage::kMaxBytes);
}

}  // namespace
