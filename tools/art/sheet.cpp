/*
 * Sets up the cairo context a painter draws with and looks up named rectangles under the picture's
 * path; spec and table are held by reference and must outlive the sheet.
 */
#include "sheet.h"

namespace art {

Sheet::Sheet(const ImageSpec& spec, const AssetTable& table)
    : spec_(spec), table_(table), surface_(spec.width, spec.height), cr_(cairo_create(surface_.get())) {}

Sheet::~Sheet() { cairo_destroy(cr_); }

Box Sheet::rect(const std::string& name) const {
  const RectSpec* r = table_.findRect(spec_.path, name);
  if (!r) throw MissingRect{spec_.path + " has no rectangle '" + name + "'"};
  return Box{double(r->x), double(r->y), double(r->w), double(r->h)};
}

bool Sheet::hasRect(const std::string& name) const { return table_.findRect(spec_.path, name) != nullptr; }

}  // namespace art
