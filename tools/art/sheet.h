#pragma once
// One picture being painted: its table entry, its surface and the named
// rectangles the game will cut from it.
#include <cairo.h>

#include <functional>
#include <string>

#include "asset_table.h"
#include "image_io.h"

namespace art {

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

class Sheet {
 public:
  Sheet(const ImageSpec& spec, const AssetTable& table);
  ~Sheet();
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  const ImageSpec& spec() const { return spec_; }
  const AssetTable& table() const { return table_; }
  cairo_t* cr() const { return cr_; }
  Surface& surface() { return surface_; }
  int width() const { return spec_.width; }
  int height() const { return spec_.height; }
  /// The named rectangle of this picture; a missing name is a table error and aborts painting.
  Box rect(const std::string& name) const;
  bool hasRect(const std::string& name) const;

 private:
  const ImageSpec& spec_;
  const AssetTable& table_;
  Surface surface_;
  cairo_t* cr_ = nullptr;
};

using Painter = std::function<void(Sheet&)>;

/// Thrown by Sheet::rect for a name the table lacks; caught by the generator.
struct MissingRect {
  std::string what;
};

}  // namespace art
