#include "app_icons.h"

#include <cairo-svg.h>

#include "image_io.h"
#include "paint.h"

namespace art {

namespace {

// The picture in the square at (x, y) of side `side` pixels; the painters
// draw in pixels, so nothing is scaled.
void paintBoard(cairo_t* cr, double x, double y, double side) {
  auto at = [&](double u) { return u * side; };
  // The board: a wooden frame around four cells.
  woodBoard(cr, x + at(0.1), y + at(0.1), at(0.8), at(0.8), at(0.1), 7);
  setColor(cr, pal::stoneDeep);
  roundedRect(cr, x + at(0.17), y + at(0.17), at(0.66), at(0.66), at(0.05));
  cairo_fill(cr);
  // Three sand tiles, and the fourth cell holding the star they make way for.
  const double cell = 0.31, gap = 0.02, first = 0.18;
  const double cells[3][2] = {{first, first}, {first + cell + gap, first}, {first, first + cell + gap}};
  for (const auto& c : cells) {
    setColor(cr, pal::ink);
    roundedRect(cr, x + at(c[0]), y + at(c[1]), at(cell), at(cell), at(0.045));
    cairo_fill(cr);
    setColor(cr, pal::sand);
    roundedRect(cr, x + at(c[0] + 0.015), y + at(c[1] + 0.015), at(cell - 0.03), at(cell - 0.03), at(0.035));
    cairo_fill_preserve(cr);
    bevelPath(cr, y + at(c[1]), y + at(c[1] + cell), at(0.02), 0.55, 0.35);
    cairo_new_path(cr);
  }
  const double star = first + 1.5 * cell + gap;
  goldStar(cr, x + at(star), y + at(star), at(0.13));
}

void paintIconOn(cairo_t* cr, const AppIcon& icon) {
  const double side = icon.size;
  setColor(cr, pal::night);
  if (icon.maskable) {
    cairo_paint(cr);
    // A mask may cut down to a circle of radius 0.4 around the middle; the
    // board (0.8 of the square it is painted in) keeps its corners inside.
    const double inner = side * 0.68;
    paintBoard(cr, (side - inner) / 2, (side - inner) / 2, inner);
  } else {
    roundedRect(cr, 0, 0, side, side, side * 0.18);
    cairo_fill(cr);
    paintBoard(cr, 0, 0, side);
  }
}

bool paintIcon(const AppIcon& icon, const std::string& path, std::string& error) {
  Surface surface(icon.size, icon.size);
  cairo_t* cr = cairo_create(surface.get());
  paintIconOn(cr, icon);
  cairo_destroy(cr);
  return makeParentDirs(path, error) && savePng(surface, path, error);
}

// The vector form, in a 256-unit square; any grain the painters lay as a
// picture stays a picture inside it.
bool paintSvgIcon(const std::string& path, std::string& error) {
  if (!makeParentDirs(path, error)) return false;
  cairo_surface_t* svg = cairo_svg_surface_create(path.c_str(), 256, 256);
  cairo_t* cr = cairo_create(svg);
  paintIconOn(cr, {"", 256, false});
  cairo_destroy(cr);
  cairo_surface_finish(svg);
  const cairo_status_t status = cairo_surface_status(svg);
  cairo_surface_destroy(svg);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = path + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace

const std::vector<AppIcon>& appIcons() {
  static const std::vector<AppIcon> icons = {
      {"pebbleway-icon-192.png", 192, false},
      {"pebbleway-icon-512.png", 512, false},
      {"pebbleway-icon-maskable-512.png", 512, true},
  };
  return icons;
}

bool makeAppIcons(const std::string& outDir, std::string& error) {
  for (const AppIcon& icon : appIcons())
    if (!paintIcon(icon, outDir + "/" + icon.file, error)) return false;
  return true;
}

const std::vector<int>& desktopIconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

bool makeDesktopIcons(const std::string& outDir, std::string& error) {
  for (int size : desktopIconSizes()) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!paintIcon({"", size, false}, outDir + "/" + folder + "/apps/pebbleway.png", error)) return false;
  }
  return paintSvgIcon(outDir + "/scalable/apps/pebbleway.svg", error);
}

}  // namespace art
