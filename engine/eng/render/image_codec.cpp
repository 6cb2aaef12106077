/*
 * Turns PNG or JPEG bytes into RGBA32 surfaces and writes surfaces out as PNG. On the desktop
 * decodeImage picks a decoder by the leading bytes, not by a file name, and both decoders check
 * the header's size before they allocate pixels. The browser build hands the same two jobs to
 * SDL_image. Failures come back as null or false with the text in `why`, and a returned surface
 * belongs to the caller.
 */
#include "eng/render/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "eng/platform/files.h"

#if defined(__EMSCRIPTEN__)
#include <SDL_image.h>
#else
#include <jpeglib.h>
#include <png.h>
#endif

namespace eng {
namespace {

// Far beyond any picture of the game; a damaged header must not make the
// decoder ask for gigabytes.
constexpr size_t kMaxPixels = 64u * 1024 * 1024;  // 256 MiB as RGBA

bool sizeAcceptable(unsigned w, unsigned h, std::string& why) {
  // Both limits matter: 16384x16384 passes the side check but has four times the allowed pixels,
  // while 8192x8192 is exactly at the limit and passes. Widening to size_t comes before the
  // multiplication.
  if (w == 0 || h == 0 || w > 16384 || h > 16384 || static_cast<size_t>(w) * h > kMaxPixels) {
    why = "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
    return false;
  }
  return true;
}

}  // namespace

#if defined(__EMSCRIPTEN__)

SDL_Surface* decodeImage(const void* data, size_t size, std::string& why) {
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  // The 1 makes SDL_image close the stream whether or not decoding works.
  SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!decoded) {
    why = IMG_GetError();
    return nullptr;
  }
  if (!sizeAcceptable(static_cast<unsigned>(decoded->w), static_cast<unsigned>(decoded->h), why)) {
    SDL_FreeSurface(decoded);
    return nullptr;
  }
  // SDL_image may return any pixel format, so the result is converted to the one format callers
  // are promised.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) why = SDL_GetError();
  return rgba;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& why) {
  if (IMG_SavePNG(surface, path.c_str()) == 0) return true;
  why = IMG_GetError();
  return false;
}

#else

namespace {

SDL_Surface* decodePng(const void* data, size_t size, std::string& why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng's simplified API needs a zeroed struct with the version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    why = std::string("PNG: ") + image.message;
    return nullptr;
  }
  if (!sizeAcceptable(image.width, image.height, why)) {
    // A successful begin_read leaves decoder state in `image`, so each exit before finish_read has
    // to free it.
    png_image_free(&image);
    return nullptr;
  }
  // Eight bits a channel, straight (not premultiplied) alpha, whatever the
  // file holds: palette, grey, 16-bit.
  image.format = PNG_FORMAT_RGBA;
  // RGBA32 means the byte order R, G, B, A on any machine, the same as PNG_FORMAT_RGBA, so libpng
  // can write straight into the surface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height),
                                                  32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    why = SDL_GetError();
    png_image_free(&image);
    return nullptr;
  }
  // The surface's own pitch is passed because SDL may pad its rows.
  if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
    why = std::string("PNG: ") + image.message;
    png_image_free(&image);
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

// `manager` must stay the first member: jpegFail gets a pointer to it and casts that back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, e->message);
  // libjpeg requires error_exit not to return, and its default handler ends the process; the jump
  // lands in decodeJpeg instead.
  std::longjmp(e->jump, 1);
}

// Warnings about recoverable damage would otherwise go to stderr.
void jpegQuiet(j_common_ptr) {}

// Only plain C objects live between the setjmp and a longjmp out of the
// library, so nothing is left without its clean-up.
SDL_Surface* decodeJpeg(const void* data, size_t size, std::string& why) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.output_message = jpegQuiet;
  error.message[0] = '\0';
  // Volatile because it is assigned after setjmp; otherwise its value would be indeterminate after
  // the longjmp and the surface could not be freed reliably.
  SDL_Surface* volatile surface = nullptr;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (surface) SDL_FreeSurface(surface);
    why = std::string("JPEG: ") + error.message;
    return nullptr;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!sizeAcceptable(info.image_width, info.image_height, why)) {
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  // Has to be set between reading the header, which fills in defaults, and starting decompression.
  // The alpha byte comes out opaque.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                           32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    why = SDL_GetError();
    jpeg_destroy_decompress(&info);
    return nullptr;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = static_cast<unsigned char*>(surface->pixels) + static_cast<size_t>(info.output_scanline) * surface->pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return surface;
}

}  // namespace

SDL_Surface* decodeImage(const void* data, size_t size, std::string& why) {
  const auto* b = static_cast<const unsigned char*>(data);
  if (!data || size == 0) {
    why = "no image data";
    return nullptr;
  }
  // The length tests come first so that short input is not read past its end.
  if (size >= 8 && png_sig_cmp(b, 0, 8) == 0) return decodePng(data, size, why);
  if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return decodeJpeg(data, size, why);
  why = "neither a PNG nor a JPEG picture";
  return nullptr;
}

bool savePng(SDL_Surface* surface, const std::string& path, std::string& why) {
  // A surface without alpha (a screenshot) stays without it in the file.
  const bool alpha = surface->format->Amask != 0;
  SDL_Surface* packed = SDL_ConvertSurfaceFormat(surface, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
  if (!packed) {
    why = SDL_GetError();
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(packed->w);
  image.height = static_cast<png_uint_32>(packed->h);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Encoded in memory first: the file is written the way every output is
  // (atomically, or through to a device or FIFO that stands there).
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call then encodes into a
  // vector of that size.
  bool ok = png_image_write_get_memory_size(image, size, 0, packed->pixels, packed->pitch, nullptr) != 0;
  std::vector<unsigned char> bytes(ok ? size : 0);
  ok = ok && png_image_write_to_memory(&image, bytes.data(), &size, 0, packed->pixels, packed->pitch, nullptr) != 0;
  SDL_FreeSurface(packed);
  if (!ok) {
    why = std::string("PNG: ") + image.message;
    return false;
  }
  if (!Files::instance().writeOutputBytes(path, bytes.data(), size)) {
    why = "can not write the file";
    return false;
  }
  return true;
}

#endif

}  // namespace eng
