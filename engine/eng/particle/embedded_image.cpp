/*
 * Turns base64 text into PNG bytes in stages, each of which can stop the chain: base64 to packed
 * bytes, packed bytes to PNG bytes under a size cap, then a look at the PNG header.
 * EmbeddedImage::decode runs them in that order and puts the field name in front of a helper's
 * reason. Pixels are not decoded here; only the signature, the chunk type and the declared width
 * and height are read. The helpers write through their reason pointers untested, so decode passes
 * its own string and copies it out only when the caller gave one.
 */
#include "eng/particle/embedded_image.h"

#include "eng/particle/crypto_library.h"

#include <zlib.h>

#include <cstring>
#include <memory>

namespace eng {
namespace {

bool base64Decode(const std::string& text, std::vector<unsigned char>* out, std::string* why) {
  if (!crypto::load(*why)) {
    *why = "no base64 decoder: " + *why;
    return false;
  }
  std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> ctx(crypto::EncodeCtxNew(), crypto::EncodeCtxFree);
  if (!ctx) return false;
  crypto::DecodeInit(ctx.get());
  // Four characters give three bytes, and the spare 80 cover a tail that is not a whole group: 10
  // characters reserve 10 / 4 * 3 + 80 = 86 bytes.
  out->assign(text.size() / 4 * 3 + 80, 0);
  int total = 0;
  // Chunked, since the length argument is an int.
  const size_t chunk = 1 << 20;
  // A chunk may end inside a group of four characters. The context carries the leftover into the
  // next call, so all pieces go through one context, in order.
  for (size_t pos = 0; pos < text.size(); pos += chunk) {
    int n = 0;
    int len = static_cast<int>(std::min(chunk, text.size() - pos));
    if (crypto::DecodeUpdate(ctx.get(), out->data() + total, &n,
                         reinterpret_cast<const unsigned char*>(text.data() + pos), len) < 0)
      return false;
    total += n;
  }
  int n = 0;
  if (crypto::DecodeFinal(ctx.get(), out->data() + total, &n) < 0) return false;
  total += n;
  out->resize(static_cast<size_t>(total));
  return true;
}

bool inflateBounded(const std::vector<unsigned char>& in, std::vector<unsigned char>* out, std::string* error) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  // 15 + 32: accept both a gzip and a zlib header.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) {
    *error = "decompressor failed to start";
    return false;
  }
  zs.next_in = const_cast<unsigned char*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  out->clear();
  unsigned char buf[64 * 1024];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      *error = std::string("decompression failed: ") + (zs.msg ? zs.msg : "truncated or corrupt data");
      inflateEnd(&zs);
      return false;
    }
    size_t produced = sizeof buf - zs.avail_out;
    // Tested before the append, so out never grows past the cap, however far a small stream
    // expands.
    if (out->size() + produced > EmbeddedImage::kMaxBytes) {
      *error = "decompressed image larger than 16 MiB";
      inflateEnd(&zs);
      return false;
    }
    out->insert(out->end(), buf, buf + produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
      *error = "decompression failed: truncated data";
      inflateEnd(&zs);
      return false;
    }
  }
  inflateEnd(&zs);
  return true;
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not fit
// after << 24.
uint32_t bigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

bool EmbeddedImage::decode(const std::string& base64, std::vector<unsigned char>* png, std::string* error) {
  std::string reason;
  std::vector<unsigned char> packed;
  if (!base64Decode(base64, &packed, &reason) || packed.empty()) {
    if (error) *error = reason.empty() ? "textureImageData is not valid base64" : "textureImageData: " + reason;
    return false;
  }
  bool gzip = packed.size() >= 2 && packed[0] == 0x1F && packed[1] == 0x8B;
  // A zlib header read as a 16-bit number is a multiple of 31: 0x78 0x9C is 30876 = 31 * 996.
  bool zlib = packed.size() >= 2 && packed[0] == 0x78 && (packed[0] * 256 + packed[1]) % 31 == 0;
  if (!gzip && !zlib) {
    if (error) *error = "textureImageData is not gzip or zlib data";
    return false;
  }
  if (!inflateBounded(packed, png, &reason)) {
    if (error) *error = "textureImageData: " + reason;
    return false;
  }
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, then the IHDR chunk: length, type, width, height.
  if (png->size() < 24 || std::memcmp(png->data(), kSignature, 8) != 0 || std::memcmp(png->data() + 12, "IHDR", 4) != 0) {
    if (error) *error = "textureImageData is not a PNG image";
    return false;
  }
  uint32_t w = bigEndian32(png->data() + 16), h = bigEndian32(png->data() + 20);
  if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide)) {
    if (error) *error = "textureImageData image is " + std::to_string(w) + " x " + std::to_string(h) + " (at most 4096 x 4096)";
    return false;
  }
  return true;
}

}  // namespace eng
