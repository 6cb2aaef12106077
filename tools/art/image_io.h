#pragma once
// Reading and writing the pictures the tool makes: PNG through cairo, JPEG
// through libjpeg. Loaded images are cairo ARGB32 surfaces (premultiplied).
#include <cairo.h>

#include <string>

namespace art {

/// Owns one cairo image surface.
class Surface {
 public:
  Surface() = default;
  explicit Surface(cairo_surface_t* s) : s_(s) {}
  Surface(int width, int height);
  ~Surface();
  Surface(Surface&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Surface& operator=(Surface&& o) noexcept;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  cairo_surface_t* get() const { return s_; }
  bool valid() const { return s_ && cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  int width() const;
  int height() const;
  /// Alpha (0..255) of pixel (x, y); 0 outside the surface.
  int alphaAt(int x, int y) const;

 private:
  cairo_surface_t* s_ = nullptr;
};

bool savePng(const Surface& s, const std::string& path, std::string& error);
/// Writes the surface as an 8-bit palette PNG, its colours chosen and
/// dithered by libimagequant: about a third of the bytes to inflate, which
/// is most of a picture's decoding time. Falls back to savePng when the
/// picture cannot be held in 256 colours at the quality asked.
bool savePalettePng(const Surface& s, const std::string& path, std::string& error);
/// Writes the surface as a baseline JPEG, composited over black where it is not opaque.
bool saveJpeg(const Surface& s, const std::string& path, int quality, std::string& error);
/// Loads a PNG or JPEG (chosen by the file's first bytes).
Surface loadImage(const std::string& path, std::string& error);

/// Creates the parent folders of a file path.
bool makeParentDirs(const std::string& path, std::string& error);

}  // namespace art
