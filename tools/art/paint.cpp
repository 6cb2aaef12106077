/*
 * Holds the shared drawing kit: paths, grained textures, stars, boards, slabs, buttons and
 * outlined text. A textured piece follows one route: materialTexture makes the pixels, roundedRect
 * lays the path, fillTexture paints it and bevelPath shades its rim. Those last two keep the path
 * alive for the next step, so the piece clears it at the end. Text needs the shared fonts, which
 * initFonts loads beforehand.
 */
#include "paint.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace art {

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: 100 by 20 with radius 28 gets radius 10, a pill
  // shape.
  r = std::min({r, w / 2, h / 2});
  // Starts apart from the current point but keeps earlier shapes, so several rectangles can be
  // collected in one path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

Surface materialTexture(int w, int h, Rgb dark, Rgb base, Rgb light, Grain grain, uint32_t seed) {
  Surface s(w, h);
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // Position on the ramp from dark (0) over base (0.5) to light (1); the grain decides how it
      // varies.
      double t;
      switch (grain) {
        case Grain::Wood: {
          // Long fibres along x, with slow waves so planks do not look ruled.
          const double warp = fractalNoise(x * 0.004, y * 0.02, 3, seed) * 6.0;
          // The sine repeats about every 18 pixels down the board (2 pi / 0.35), and the warp
          // bends those lines along x.
          const double fibre = std::sin((y * 0.35 + warp * 3.0)) * 0.5 + 0.5;
          const double fine = fractalNoise(x * 0.01, y * 0.6, 2, seed + 7);
          t = 0.35 + 0.3 * fibre * fine + 0.35 * fractalNoise(x * 0.02, y * 0.08, 3, seed + 3) - 0.15;
          break;
        }
        case Grain::Granite: {
          // About 7 in 100 pixels become a bright speck, picked by the hash, so the same seed puts
          // them in the same places.
          const double speck = latticeRandom(x, y, seed) > 0.93 ? 0.25 : 0.0;
          t = 0.25 + 0.5 * fractalNoise(x * 0.03, y * 0.03, 4, seed) + speck - 0.1 * latticeRandom(x, y, seed + 1);
          break;
        }
        case Grain::Rough:
          t = 0.15 + 0.75 * fractalNoise(x * 0.02, y * 0.02, 5, seed);
          break;
        case Grain::Sand:
        default:
          t = 0.3 + 0.45 * fractalNoise(x * 0.025, y * 0.025, 4, seed) + 0.12 * (latticeRandom(x, y, seed) - 0.5);
          break;
      }
      t = std::clamp(t, 0.0, 1.0);
      // Two ramps meet at base: t 0.25 goes halfway from dark to base, 0.75 halfway from base to
      // light.
      Rgb c = t < 0.5 ? mix(dark, base, t * 2) : mix(base, light, (t - 0.5) * 2);
      // Alpha is always full, so the colours need no premultiplying.
      row[x] = 0xff000000u | (static_cast<uint32_t>(c.r * 255) << 16) | (static_cast<uint32_t>(c.g * 255) << 8) |
               static_cast<uint32_t>(c.b * 255);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// Puts the texture's top left corner at (x, y) and fills the current path. Outside its pixels the
// texture is transparent, so it must cover the path; the path is kept, while the caller's source
// comes back.
void fillTexture(cairo_t* cr, const Surface& tex, double x, double y) {
  cairo_save(cr);
  cairo_set_source_surface(cr, tex.get(), x, y);
  cairo_fill_preserve(cr);
  cairo_restore(cr);
}

void bevelPath(cairo_t* cr, double top, double bottom, double width, double light, double dark) {
  cairo_save(cr);
  // Clipping to the path cuts off the outer half of the stroke, so the doubled line width below
  // shows as width inside the edge and nothing spills out.
  cairo_clip_preserve(cr);
  // The gradient runs from top to bottom, so upper edges catch light and lower ones fall into
  // shade. With top 0 and bottom 100 the light fades out at 45 and the dark begins at 55.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 0.97, 0.88, light);
  cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.55, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(g, 1.0, pal::ink.r, pal::ink.g, pal::ink.b, dark);
  cairo_set_source(cr, g);
  cairo_set_line_width(cr, width * 2);
  cairo_stroke_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double angleDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 10; ++i) {
    // Ten points 36 degrees apart, even ones on the outer radius and odd ones on the inner;
    // angleDeg is the direction of the first tip.
    const double a = (angleDeg + i * 36.0) * M_PI / 180.0;
    const double r = (i % 2 == 0) ? outer : inner;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void goldStar(cairo_t* cr, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // A soft shadow, slightly larger and moved right and down, painted first so that the star covers
  // most of it.
  starPath(cr, cx + r * 0.05, cy + r * 0.08, r, r * 0.5);
  setColor(cr, pal::ink, 0.35);
  cairo_fill(cr);
  starPath(cr, cx, cy, r * 0.93, r * 0.47);
  // The bright centre sits up and to the left, on the same side as the glint painted last.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.3, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::goldLight.r, pal::goldLight.g, pal::goldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, pal::gold.r, pal::gold.g, pal::gold.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::goldDark.r, pal::goldDark.g, pal::goldDark.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColor(cr, hex(0x6b3d08));
  // The floor keeps the rim visible on small stars: radius 50 gives 3.5, while anything below
  // about 21 gets 1.5.
  cairo_set_line_width(cr, std::max(1.5, r * 0.07));
  cairo_stroke(cr);
  // The facet line from each tip to the centre gives the star its cut look.
  for (int i = 0; i < 5; ++i) {
    const double a = (-90 + i * 72.0) * M_PI / 180.0;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.8 * std::cos(a), cy + r * 0.8 * std::sin(a));
  }
  setColor(cr, hex(0xfff3c4), 0.45);
  cairo_set_line_width(cr, std::max(1.0, r * 0.035));
  cairo_stroke(cr);
  cairo_arc(cr, cx - r * 0.22, cy - r * 0.28, r * 0.12, 0, 2 * M_PI);
  setColor(cr, hex(0xffffff), 0.7);
  cairo_fill(cr);
  cairo_restore(cr);
}

void paleStar(cairo_t* cr, double cx, double cy, double r) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The same proportions as the face of goldStar, so the two can take each other's place without a
  // change of outline.
  starPath(cr, cx, cy, r * 0.93, r * 0.47);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx, cy - r, cx, cy + r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.86, 0.82, 0.76);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.62, 0.57, 0.52);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColor(cr, pal::graniteDark, 0.9);
  cairo_set_line_width(cr, std::max(1.5, r * 0.08));
  cairo_stroke(cr);
  starPath(cr, cx, cy, r * 0.62, r * 0.31);
  setColor(cr, pal::graniteDark, 0.35);
  cairo_set_line_width(cr, std::max(1.0, r * 0.05));
  cairo_stroke(cr);
  cairo_restore(cr);
}

// There is no save and restore, so the source colour stays changed afterwards. The path must be
// empty on entry, because cairo_arc draws a line from an existing current point.
void rivet(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx + r * 0.15, cy + r * 0.2, r, 0, 2 * M_PI);
  setColor(cr, pal::ink, 0.45);
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.85, 0.82, 0.78);
  cairo_pattern_add_color_stop_rgb(g, 0.5, pal::ironLight.r * 0.8, pal::ironLight.g * 0.8, pal::ironLight.b * 0.8);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::iron.r, pal::iron.g, pal::iron.b);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void arrowHead(cairo_t* cr, double cx, double cy, double size, double angleDeg) {
  const double a = angleDeg * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // Turns u (along the pointing direction) and v (across it) into picture coordinates. At 90
  // degrees the tip (60, 0) of a size 100 head lands at (cx, cy + 60), pointing down. The first
  // line_to acts as a move, as the sub-path is still empty.
  auto pt = [&](double u, double v) { cairo_line_to(cr, cx + u * c - v * s, cy + u * s + v * c); };
  cairo_new_sub_path(cr);
  pt(size * 0.6, 0);
  pt(-size * 0.4, -size * 0.55);
  pt(-size * 0.4, size * 0.55);
  cairo_close_path(cr);
}

void woodBoard(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t seed, Rgb tint,
               double tintAmount) {
  // Rounded up with two spare pixels, so the texture still covers the right and bottom edges when
  // sizes or positions are fractions.
  const int tw = static_cast<int>(std::ceil(w)) + 2, th = static_cast<int>(std::ceil(h)) + 2;
  Surface tex = materialTexture(tw, th, mix(pal::woodDark, tint, tintAmount * 0.6), mix(pal::wood, tint, tintAmount),
                                mix(pal::woodLight, tint, tintAmount * 0.5), Grain::Wood, seed);
  cairo_save(cr);
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  // The rim grows with the shorter side within limits: 50 high gives 3, while 200 high would give
  // 12 and is held at 9.
  const double frame = std::clamp(std::min(w, h) * 0.06, 2.0, 9.0);
  // The face is inset by half a frame, leaving the ink plate beneath visible as the outline.
  roundedRect(cr, x + frame * 0.5, y + frame * 0.5, w - frame, h - frame, std::max(0.0, r - frame * 0.5));
  fillTexture(cr, tex, x, y);
  bevelPath(cr, y, y + h, frame * 1.2, 0.45, 0.55);
  // The face is still the current path here; without clearing it the seam stroke would outline it
  // too.
  cairo_new_path(cr);
  // Plank seams every so often, so that a wide board reads as boards.
  if (h > 60) {
    // A height of 210 makes three planks with seams at 70 and 140; a height of 100 is raised to
    // two, with one seam at 50.
    const int planks = std::max(2, static_cast<int>(h / 70));
    for (int i = 1; i < planks; ++i) {
      const double py = y + h * i / planks;
      cairo_move_to(cr, x + frame, py);
      cairo_line_to(cr, x + w - frame, py);
    }
    setColor(cr, pal::woodDeep, 0.55);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void stoneSlab(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t seed, Rgb dark, Rgb base,
               Rgb light) {
  const int tw = static_cast<int>(std::ceil(w)) + 2, th = static_cast<int>(std::ceil(h)) + 2;
  Surface tex = materialTexture(tw, th, dark, base, light, Grain::Sand, seed);
  cairo_save(cr);
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  const double frame = std::clamp(std::min(w, h) * 0.04, 1.5, 5.0);
  // Inset by a whole frame on every side, unlike the wood board. The radius stops at 0 when the
  // frame is thicker than the corner.
  roundedRect(cr, x + frame, y + frame, w - 2 * frame, h - 2 * frame, std::max(0.0, r - frame));
  fillTexture(cr, tex, x, y);
  bevelPath(cr, y, y + h, std::clamp(std::min(w, h) * 0.07, 2.0, 14.0), 0.55, 0.5);
  cairo_new_path(cr);
  cairo_restore(cr);
}

void button(cairo_t* cr, double x, double y, double w, double h, Rgb face, uint32_t seed, bool dull) {
  // The dark plate starts this far below the top and shows under the face as its thickness. For a
  // height of 100 the lip is 8, the face ends at 90 and the plate at 100.
  const double lip = std::max(4.0, h * 0.08);
  const double r = std::min(w, h) * 0.28;
  cairo_save(cr);
  roundedRect(cr, x, y + lip, w, h - lip, r);
  setColor(cr, pal::ink, 0.9);
  cairo_fill(cr);
  // A dull button has its colour pulled strongly towards grey, then gets a weaker highlight and a
  // dark film over the whole shape.
  Rgb f = dull ? mix(face, hex(0x7a7068), 0.7) : face;
  const int tw = static_cast<int>(std::ceil(w)) + 2, th = static_cast<int>(std::ceil(h)) + 2;
  Surface tex = materialTexture(tw, th, mix(f, pal::ink, 0.35), f, mix(f, hex(0xfff4d8), 0.35), Grain::Wood, seed);
  roundedRect(cr, x + 3, y + 3, w - 6, h - lip - 5, r - 2);
  fillTexture(cr, tex, x, y);
  bevelPath(cr, y + 3, y + h - lip - 2, std::max(3.0, h * 0.07), dull ? 0.2 : 0.6, 0.45);
  // bevelPath leaves the face path in place, and the film's rectangle below would be added to it.
  cairo_new_path(cr);
  if (dull) {
    roundedRect(cr, x, y, w, h, r);
    setColor(cr, hex(0x302820), 0.25);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

namespace {
Fonts gFonts;
// One library instance serves all faces, started by the first loadFace call.
FT_Library gFreeType = nullptr;

cairo_font_face_t* loadFace(const std::string& path, std::string& error) {
  if (!gFreeType && FT_Init_FreeType(&gFreeType) != 0) {
    error = "cannot start FreeType";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(gFreeType, path.c_str(), 0, &face) != 0) {
    error = "cannot load font " + path;
    return nullptr;
  }
  // The face lives as long as the process; the tool exits right after painting.
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}
}  // namespace

bool Fonts::load(const std::string& fontDir, std::string& error) {
  // Each face is tried only if the one before it loaded, so error keeps the first failure and a
  // non-null bold means that all three are there.
  display = loadFace(fontDir + "/SAF.otf", error);
  regular = display ? loadFace(fontDir + "/arial.ttf", error) : nullptr;
  bold = regular ? loadFace(fontDir + "/UTM HelveBold.ttf", error) : nullptr;
  return bold != nullptr;
}

const Fonts& fonts() { return gFonts; }
// Has to succeed before text is painted: main.cpp calls it ahead of generate, contact-sheet and
// preview, while the two icon commands run without it.
bool initFonts(const std::string& fontDir, std::string& error) { return gFonts.load(fontDir, error); }

void textPathCentred(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text, double cx,
                     double cy) {
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // Centres the visible ink, not the advance or the baseline: with width 40, bearing 2 and cx 100
  // the pen starts at 78 and the ink spans 80 to 120. Words with and without descenders therefore
  // get different baselines for the same cy.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, text.c_str());
}

void outlinedText(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text, double cx, double cy,
                  Rgb fill, Rgb outline, double outlineWidth, double fillAlpha) {
  cairo_save(cr);
  cairo_new_path(cr);
  textPathCentred(cr, face, size, text, cx, cy);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (outlineWidth > 0) {
    setColor(cr, outline);
    // Doubled because the fill covers the inner half of the stroke. With a fillAlpha below 1 that
    // half shows through the letters.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, fill, fillAlpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace art
