// PNG goes through cairo itself; JPEG needs libjpeg, which cairo lacks;
// palette PNGs are quantised by libimagequant and written by libpng.
#include "image_io.h"

#include <jpeglib.h>
#include <libimagequant.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace art {

// Cairo returns an error surface instead of null when it fails, so callers learn of that through
// valid(). A new surface starts fully transparent.
Surface::Surface(int width, int height)
    : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Surface::~Surface() {
  // Null after a move or a default construction, when there is nothing to release.
  if (s_) cairo_surface_destroy(s_);
}

Surface& Surface::operator=(Surface&& o) noexcept {
  // Moving onto itself would otherwise destroy the surface it is about to keep. Clearing o leaves
  // one owner, so the surface is destroyed once.
  if (this != &o) {
    if (s_) cairo_surface_destroy(s_);
    s_ = o.s_;
    o.s_ = nullptr;
  }
  return *this;
}

int Surface::width() const { return s_ ? cairo_image_surface_get_width(s_) : 0; }
int Surface::height() const { return s_ ? cairo_image_surface_get_height(s_) : 0; }

int Surface::alphaAt(int x, int y) const {
  if (!valid() || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  cairo_surface_flush(s_);
  const unsigned char* data = cairo_image_surface_get_data(s_);
  const int stride = cairo_image_surface_get_stride(s_);
  // Pixels are native-endian 32-bit words with alpha in the top byte; the copy reads one without
  // assuming alignment.
  uint32_t px;
  std::memcpy(&px, data + y * stride + x * 4, 4);
  // This format leaves the top byte undefined, so it must not be read as alpha. Cairo may use it
  // for a PNG without transparency.
  if (cairo_image_surface_get_format(s_) == CAIRO_FORMAT_RGB24) return 255;
  return static_cast<int>(px >> 24);
}

bool makeParentDirs(const std::string& path, std::string& error) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and needs no folder. Folders that already exist are not an
  // error.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    error = "cannot create folder " + parent.string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool savePng(const Surface& s, const std::string& path, std::string& error) {
  if (!makeParentDirs(path, error)) return false;
  cairo_status_t st = cairo_surface_write_to_png(s.get(), path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) {
    error = "cannot write " + path + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

// Converts the pixels, lets the quantiser choose a palette, maps the pixels to indices and writes
// both. Pass an empty error: its being empty at the end is what allows the fallback.
bool savePalettePng(const Surface& s, const std::string& path, std::string& error) {
  if (!makeParentDirs(path, error)) return false;
  const int w = s.width(), h = s.height();
  cairo_surface_flush(s.get());
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  // Cairo keeps premultiplied native-endian ARGB; the quantiser wants
  // straight RGBA bytes.
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Undoes the premultiplying, rounded to nearest: alpha 128 with a stored 64 gives (64 * 255
      // + 64) / 128 = 128. Alpha 0 would divide by zero and 255 needs no change.
      if (a != 0 && a != 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      unsigned char* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      o[0] = static_cast<unsigned char>(r);
      o[1] = static_cast<unsigned char>(g);
      o[2] = static_cast<unsigned char>(b);
      o[3] = static_cast<unsigned char>(a);
    }
  }
  liq_attr* attr = liq_attr_create();
  // Speed 1 is the slowest and most careful setting.
  liq_set_speed(attr, 1);
  // Below the minimum of 80 quantising fails rather than giving a poor picture, and that failure
  // leads to the full-colour PNG.
  liq_set_quality(attr, 80, 100);
  liq_image* image = liq_image_create_rgba(attr, rgba.data(), w, h, 0);
  liq_result* result = nullptr;
  // The result stays null on failure, which the cleanup below tests for.
  bool ok = image && liq_image_quantize(image, attr, &result) == LIQ_OK;
  std::vector<unsigned char> indices(static_cast<size_t>(w) * h);
  png_image png;
  std::memset(&png, 0, sizeof png);
  // Room for the largest palette an 8-bit index can address, four bytes an entry.
  unsigned char colours[256 * 4] = {};
  if (ok) {
    liq_set_dithering_level(result, 1.0f);
    ok = liq_write_remapped_image(result, image, indices.data(), indices.size()) == LIQ_OK;
  }
  if (ok) {
    // Read after the remapping, which may still refine the palette, so that indices and colours
    // agree.
    const liq_palette* pal = liq_get_palette(result);
    for (unsigned i = 0; i < pal->count; ++i) {
      colours[i * 4 + 0] = pal->entries[i].r;
      colours[i * 4 + 1] = pal->entries[i].g;
      colours[i * 4 + 2] = pal->entries[i].b;
      colours[i * 4 + 3] = pal->entries[i].a;
    }
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(w);
    png.height = static_cast<png_uint_32>(h);
    // Indices into RGBA entries, in the same byte order as the colours filled in above.
    png.format = PNG_FORMAT_RGBA_COLORMAP;
    png.colormap_entries = pal->count;
    ok = png_image_write_to_file(&png, path.c_str(), 0, indices.data(), w, colours) != 0;
    if (!ok) error = "cannot write " + path + ": " + png.message;
  }
  if (result) liq_result_destroy(result);
  if (image) liq_image_destroy(image);
  liq_attr_destroy(attr);
  // An empty error means the quantiser gave up, so the picture is saved in full colour. A failed
  // write has set its message and is reported without a second try.
  if (!ok && error.empty()) return savePng(s, path, error);
  return ok;
}

namespace {

// The manager must stay the first member: libjpeg stores a pointer to it, and onJpegError casts
// that back to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  // libjpeg requires that error_exit does not return; the jump lands in the setjmp of the running
  // saveJpeg or loadJpeg, whose frame is still alive.
  longjmp(err->jump, 1);
}

}  // namespace

bool saveJpeg(const Surface& s, const std::string& path, int quality, std::string& error) {
  if (!makeParentDirs(path, error)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  cairo_surface_flush(s.get());
  const int w = s.width(), h = s.height();
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  // One RGB line, reused for the whole picture. It is created before setjmp, so the error jump
  // does not skip its destructor.
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);

  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  // Returns 0 when first passed, then 1 when onJpegError jumps back. That path frees the encoder
  // and closes the file before reporting.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::fclose(f);
    error = std::string("JPEG encoder: ") + err.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set above; quality and Huffman
  // settings follow because this call would overwrite them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Huffman tables fitted to the picture: a few per cent fewer bytes, the
  // same pixels.
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
  while (info.next_scanline < info.image_height) {
    const auto* src = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
    for (int x = 0; x < w; ++x) {
      // Premultiplied colour over black is the colour as stored.
      row[x * 3 + 0] = (src[x] >> 16) & 0xff;
      row[x * 3 + 1] = (src[x] >> 8) & 0xff;
      row[x * 3 + 2] = src[x] & 0xff;
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffered bytes may reach the disk only at this point, so a full disk can show up here.
  if (std::fclose(f) != 0) {
    error = "cannot finish " + path;
    return false;
  }
  return true;
}

namespace {

Surface loadJpeg(const std::string& path, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return {};
  }
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  Surface out;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    error = path + ": " + err.message;
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  // The output colour space can be chosen only between reading the header and starting the
  // decoder, which then fixes the output size used below.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out = Surface(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  unsigned char* data = cairo_image_surface_get_data(out.get());
  const int stride = cairo_image_surface_get_stride(out.get());
  std::vector<unsigned char> row(info.output_width * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // Taken before the read, which moves output_scanline on to the next line.
    const int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    auto* dst = reinterpret_cast<uint32_t*>(data + y * stride);
    for (unsigned x = 0; x < info.output_width; ++x)
      dst[x] = 0xff000000u | (row[x * 3] << 16) | (row[x * 3 + 1] << 8) | row[x * 3 + 2];
  }
  // The pixels were written behind cairo's back; this makes it drop anything it had cached.
  cairo_surface_mark_dirty(out.get());
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  return out;
}

}  // namespace

Surface loadImage(const std::string& path, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return {};
  }
  unsigned char magic[4] = {0, 0, 0, 0};
  size_t got = std::fread(magic, 1, 4, f);
  std::fclose(f);
  // The content decides, not the file name, so a PNG named .jpg still loads. Three bytes are
  // enough to know a JPEG.
  if (got >= 3 && magic[0] == 0xff && magic[1] == 0xd8 && magic[2] == 0xff) return loadJpeg(path, error);
  if (got == 4 && magic[0] == 0x89 && magic[1] == 'P' && magic[2] == 'N' && magic[3] == 'G') {
    Surface s(cairo_image_surface_create_from_png(path.c_str()));
    // Cairo reports a broken PNG through an error surface, so the status is tested, not the
    // pointer.
    if (!s.valid()) {
      error = path + ": not a readable PNG";
      return {};
    }
    return s;
  }
  error = path + ": neither PNG nor JPEG";
  return {};
}

}  // namespace art
